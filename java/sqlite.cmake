# Java side of the SQLite bridge and its JUnit runs.

file(GLOB_RECURSE SQLITE_SOURCES CONFIGURE_DEPENDS
     ${JAVA_SRC}/com/velkora/sqlite/*.java ${JAVA_SRC}/com/velkora/jni/*.java)
add_jar(velkora_sqlite SOURCES ${SQLITE_SOURCES} OUTPUT_NAME velkora-sqlite
        GENERATE_NATIVE_HEADERS sqlbridge_jni_headers DESTINATION ${CMAKE_BINARY_DIR}/jni/sqlbridge)

file(GLOB_RECURSE SQLITE_TEST_SOURCES CONFIGURE_DEPENDS ${JAVA_TEST}/com/velkora/sqlite/*.java)
add_jar(velkora_sqlite_tests SOURCES ${SQLITE_TEST_SOURCES} OUTPUT_NAME velkora-sqlite-tests
        INCLUDE_JARS velkora_sqlite ${JUNIT_STANDALONE})

# The same classes without com.velkora.jni.JNIUtils, for the run where initlib cannot bind it.
file(GLOB_RECURSE SQLITE_ONLY_SOURCES CONFIGURE_DEPENDS ${JAVA_SRC}/com/velkora/sqlite/*.java)
add_jar(velkora_sqlite_without_jniutils SOURCES ${SQLITE_ONLY_SOURCES}
        OUTPUT_NAME velkora-sqlite-without-jniutils OUTPUT_DIR ${CMAKE_CURRENT_BINARY_DIR}/without-jniutils)

get_target_property(SQLITE_JAR velkora_sqlite JAR_FILE)
get_target_property(SQLITE_TEST_JAR velkora_sqlite_tests JAR_FILE)
get_target_property(SQLITE_WITHOUT_JNIUTILS_JAR velkora_sqlite_without_jniutils JAR_FILE)
set(SQLITE_LIBPATH $<TARGET_FILE_DIR:sqlbridge>)

velkora_add_junit(NAME junit_sqlite CLASSPATH ${SQLITE_JAR} ${SQLITE_TEST_JAR} LIBPATH ${SQLITE_LIBPATH}
  SELECT --scan-class-path ${SQLITE_TEST_JAR} --exclude-tag own-jvm)

# Method IDs are cached per process unless the first initlib says runtime 4.
velkora_add_junit(NAME junit_sqlite_no_cache CLASSPATH ${SQLITE_JAR} ${SQLITE_TEST_JAR} LIBPATH ${SQLITE_LIBPATH}
  SELECT --select-class com.velkora.sqlite.NoCacheRuntimeTest)

# Without the utility class: initlib fails and prints the class message to standard
# output (unflushed, so it comes out at exit, after the launcher's summary).
velkora_add_junit(NAME junit_sqlite_missing_jniutils
  CLASSPATH ${SQLITE_WITHOUT_JNIUTILS_JAR} ${SQLITE_TEST_JAR} LIBPATH ${SQLITE_LIBPATH}
  SELECT --select-class com.velkora.sqlite.MissingUtilityClassTest)
set_tests_properties(junit_sqlite_missing_jniutils PROPERTIES
  PASS_REGULAR_EXPRESSION "\\[ +1 tests successful +\\].*\\[ +0 tests failed +\\].*Cannot load class:com/velkora/jni/JNIUtils")

# Every native with the hostile values of its parameters; it shuts SQLite down and starts
# it again, hence a JVM of its own.
velkora_add_junit(NAME junit_sqlite_argument_sweep CLASSPATH ${SQLITE_JAR} ${SQLITE_TEST_JAR} LIBPATH ${SQLITE_LIBPATH}
  SELECT --select-class com.velkora.sqlite.ArgumentSweepTest)

foreach(t junit_sqlite junit_sqlite_no_cache junit_sqlite_missing_jniutils junit_sqlite_argument_sweep)
  set_property(TEST ${t} APPEND PROPERTY DEPENDS sqlbridge)
endforeach()
