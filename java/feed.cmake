# The change feed: the watcher's announcements written into SQLite, and its doctor.

file(GLOB_RECURSE FEED_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/feed/com/velkora/feed/*.java)
add_jar(velkora_feed SOURCES ${FEED_SOURCES} OUTPUT_NAME velkora-feed
        INCLUDE_JARS velkora_domino velkora_sqlite)

file(GLOB_RECURSE FEED_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/feedtest/*.java)
add_jar(velkora_feed_tests SOURCES ${FEED_TEST_SOURCES} OUTPUT_NAME velkora-feed-tests
        INCLUDE_JARS velkora_feed velkora_domino velkora_sqlite velkora_standin_kit ${JUNIT_STANDALONE})

get_target_property(FEED_JAR velkora_feed JAR_FILE)
get_target_property(FEED_TEST_JAR velkora_feed_tests JAR_FILE)
set(FEED_CLASSPATH ${FEED_JAR} ${FEED_TEST_JAR} ${DOMINO_JAR} ${SQLITE_JAR} ${STANDIN_KIT_JAR})
set(FEED_LIBPATH ${DOMINO_LIBPATH} $<TARGET_FILE_DIR:sqlbridge>)

# The watcher stays loaded for the life of a process: the feed's runs with it share one JVM,
# the runs without it (the doctor's missing-watcher finding) get another.
velkora_add_junit(NAME junit_feed CLASSPATH ${FEED_CLASSPATH} LIBPATH ${FEED_LIBPATH}
  SELECT --scan-class-path ${FEED_TEST_JAR} --include-tag watcher
  JVM_ARGS -Dvelkora.nsfwatch=$<TARGET_FILE:nsfwatch>)
velkora_add_junit(NAME junit_feed_without_watcher CLASSPATH ${FEED_CLASSPATH} LIBPATH ${FEED_LIBPATH}
  SELECT --scan-class-path ${FEED_TEST_JAR} --exclude-tag watcher --exclude-tag quit)
# A quit queue stays quit for the life of the process.
velkora_add_junit(NAME junit_feed_quit CLASSPATH ${FEED_CLASSPATH} LIBPATH ${FEED_LIBPATH}
  SELECT --scan-class-path ${FEED_TEST_JAR} --include-tag quit)
foreach(t junit_feed junit_feed_without_watcher junit_feed_quit)
  set_property(TEST ${t} APPEND PROPERTY DEPENDS sqlbridge nsfwatch)
endforeach()

# The demo program (scripts/demo.sh).
add_jar(velkora_feed_demo SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/feed/demo/com/velkora/feed/demo/FeedDemo.java
        OUTPUT_NAME velkora-feed-demo INCLUDE_JARS velkora_feed velkora_domino velkora_sqlite)

# The command in fresh JVMs: exit codes, the doctor on a healthy set-up, without the watcher,
# with the library path wrong, the server library missing and a library of another architecture.
list(JOIN FEED_CLASSPATH ":" _feed_cp)
list(JOIN FEED_LIBPATH ":" _feed_lp)
add_test(NAME feed_cli
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/feedtest/cli_test.sh ${Java_JAVA_EXECUTABLE} "${_feed_lp}" "${_feed_cp}"
          $<TARGET_FILE:nsfwatch> ${CMAKE_CURRENT_BINARY_DIR}/feed-cli)
set_tests_properties(feed_cli PROPERTIES ENVIRONMENT "${VELKORA_JVM_ENV}" FAIL_REGULAR_EXPRESSION "${VELKORA_JVM_FAIL_REGEX}")
