# Java side of the SQLite bridge and its JUnit runs.

file(GLOB_RECURSE SQLITE_SOURCES CONFIGURE_DEPENDS
     ${JAVA_SRC}/com/velkora/sqlite/*.java ${JAVA_SRC}/com/velkora/jni/*.java)
add_jar(velkora_sqlite SOURCES ${SQLITE_SOURCES} OUTPUT_NAME velkora-sqlite
        GENERATE_NATIVE_HEADERS sqlbridge_jni_headers DESTINATION ${CMAKE_BINARY_DIR}/jni/sqlbridge)
