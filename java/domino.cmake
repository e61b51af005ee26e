# Java side of the Domino bridge, its test kit and its JUnit runs.

file(GLOB_RECURSE DOMINO_SOURCES CONFIGURE_DEPENDS ${JAVA_SRC}/com/velkora/domino/*.java)
add_jar(velkora_domino SOURCES ${DOMINO_SOURCES} OUTPUT_NAME velkora-domino
        GENERATE_NATIVE_HEADERS nsfbridge_jni_headers DESTINATION ${CMAKE_BINARY_DIR}/jni/nsfbridge)

# Drives the stand-in from tests (faults, recorded calls, open handles).
file(GLOB_RECURSE STANDIN_KIT_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/testkit/*.java)
add_jar(velkora_standin_kit SOURCES ${STANDIN_KIT_SOURCES} OUTPUT_NAME velkora-standin-kit
        INCLUDE_JARS velkora_domino ${JUNIT_STANDALONE}
        GENERATE_NATIVE_HEADERS standin_jni_headers DESTINATION ${CMAKE_BINARY_DIR}/jni/standin)

file(GLOB_RECURSE DOMINO_TEST_SOURCES CONFIGURE_DEPENDS ${JAVA_TEST}/com/velkora/domino/*.java)
add_jar(velkora_domino_tests SOURCES ${DOMINO_TEST_SOURCES} OUTPUT_NAME velkora-domino-tests
        INCLUDE_JARS velkora_domino velkora_standin_kit ${JUNIT_STANDALONE}
        GENERATE_NATIVE_HEADERS domino_test_jni_headers DESTINATION ${CMAKE_BINARY_DIR}/jni/domino-tests)

# A JNIUtils that lacks one bound method: loading the bridge against it must fail.
add_jar(velkora_broken_jniutils
        SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/broken-jniutils/com/velkora/domino/napi/JNIUtils.java
        OUTPUT_NAME velkora-broken-jniutils INCLUDE_JARS velkora_domino)

get_target_property(DOMINO_JAR velkora_domino JAR_FILE)
get_target_property(STANDIN_KIT_JAR velkora_standin_kit JAR_FILE)
get_target_property(DOMINO_TEST_JAR velkora_domino_tests JAR_FILE)
get_target_property(BROKEN_JNIUTILS_JAR velkora_broken_jniutils JAR_FILE)

set(DOMINO_LIBPATH $<TARGET_FILE_DIR:nsfbridge> $<TARGET_FILE_DIR:standinjni> $<TARGET_FILE_DIR:notes>
    $<TARGET_FILE_DIR:nsfbridge_probe>)
set(DOMINO_CLASSPATH ${DOMINO_JAR} ${STANDIN_KIT_JAR} ${DOMINO_TEST_JAR})
list(JOIN DOMINO_LIBPATH ":" _domino_lp)
list(JOIN DOMINO_CLASSPATH ":" _domino_cp)

# Everything that can share one JVM.
velkora_add_junit(NAME junit_domino CLASSPATH ${DOMINO_CLASSPATH} LIBPATH ${DOMINO_LIBPATH}
  SELECT --scan-class-path ${DOMINO_TEST_JAR} --exclude-tag own-jvm)

# Late-bound slots are filled once per process, so each binding case gets its own JVM.
velkora_add_junit(NAME junit_late_binding_present CLASSPATH ${DOMINO_CLASSPATH} LIBPATH ${DOMINO_LIBPATH}
  SELECT --select-class com.velkora.domino.napi.LateBindingPresentTest)
velkora_add_junit(NAME junit_late_binding_missing CLASSPATH ${DOMINO_CLASSPATH} LIBPATH ${DOMINO_LIBPATH}
  SELECT --select-class com.velkora.domino.napi.LateBindingMissingTest
  ENV "LD_LIBRARY_PATH=$<TARGET_FILE_DIR:notes_without_thread_debug>")

velkora_add_junit(NAME junit_late_binding_load_failure CLASSPATH ${DOMINO_CLASSPATH} LIBPATH ${DOMINO_LIBPATH}
  SELECT --select-class com.velkora.domino.napi.LateBindingLoadFailureTest)

# The bridge refuses to load when JNIUtils lacks a method it binds.
velkora_add_junit(NAME junit_load_refused
  CLASSPATH ${BROKEN_JNIUTILS_JAR} ${DOMINO_CLASSPATH} LIBPATH ${DOMINO_LIBPATH}
  SELECT --select-class com.velkora.domino.napi.LoadRefusedTest)

# Proves the JNI-check gate still works: a deliberate misuse must be reported.
add_test(NAME junit_jni_check_canary
  COMMAND ${Java_JAVA_EXECUTABLE} -Xcheck:jni -Djava.library.path=${_domino_lp}
          -jar ${JUNIT_STANDALONE} --disable-banner --disable-ansi-colors --details=tree
          --class-path ${_domino_cp} --select-class com.velkora.domino.napi.JniCheckCanaryTest)
set_tests_properties(junit_jni_check_canary PROPERTIES
  PASS_REGULAR_EXPRESSION "WARNING in native method: JNI call made with exception pending"
  ENVIRONMENT "${VELKORA_JVM_ENV}")

# The demo program.
file(GLOB_RECURSE DEMO_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/demo/*.java)
add_jar(velkora_demo SOURCES ${DEMO_SOURCES} OUTPUT_NAME velkora-demo INCLUDE_JARS velkora_domino)

# ---- Change notification ---------------------------------------------------------------
# The stand-in loads the built watcher at start-up from a notes.ini that the tests write;
# once loaded it stays for the life of the process, hence a JVM of its own.
velkora_add_junit(NAME junit_watcher CLASSPATH ${DOMINO_CLASSPATH} LIBPATH ${DOMINO_LIBPATH}
  SELECT --scan-class-path ${DOMINO_TEST_JAR} --include-tag watcher
  JVM_ARGS -Dvelkora.nsfwatch=$<TARGET_FILE:nsfwatch>)

# ---- ID tables and ACLs ----------------------------------------------------------------
# An IDENUMERATEPROC whose callback cannot be bound: the enumeration runs without Java.
add_jar(velkora_unbound_idenumerateproc
        SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/unbound-idenumerateproc/com/velkora/domino/napi/proc/IDENUMERATEPROC.java
        OUTPUT_NAME velkora-unbound-idenumerateproc INCLUDE_JARS velkora_domino)
get_target_property(UNBOUND_IDENUMERATEPROC_JAR velkora_unbound_idenumerateproc JAR_FILE)
velkora_add_junit(NAME junit_idenumerate_unbound
  CLASSPATH ${UNBOUND_IDENUMERATEPROC_JAR} ${DOMINO_CLASSPATH} LIBPATH ${DOMINO_LIBPATH}
  SELECT --select-class com.velkora.domino.napi.IdEnumerateUnboundTest)

# ---- Search, formulas and compute -------------------------------------------------------
# A formula name whose heap copy cannot be allocated: malloc is made to fail once by a
# preloaded library. The sanitizer build preloads its own allocator first, so it skips this.
if(NOT VELKORA_SANITIZE)
  velkora_add_junit(NAME junit_heap_failure CLASSPATH ${DOMINO_CLASSPATH} LIBPATH ${DOMINO_LIBPATH}
    SELECT --select-class com.velkora.domino.napi.HeapFailureTest
    ENV "LD_PRELOAD=$<TARGET_FILE:velkora_failing_malloc>")
endif()

# ---- Reliability sweeps ----------------------------------------------------------------
# Every native from a thread that never initialised the runtime: a JVM of its own, so that
# a wrapper that crashes names this run rather than the shared one.
velkora_add_junit(NAME junit_thread_sweep CLASSPATH ${DOMINO_CLASSPATH} LIBPATH ${DOMINO_LIBPATH}
  SELECT --select-class com.velkora.domino.napi.ThreadSweepTest)
# Every native with the first Domino call it makes failing.
velkora_add_junit(NAME junit_failure_sweep CLASSPATH ${DOMINO_CLASSPATH} LIBPATH ${DOMINO_LIBPATH}
  SELECT --select-class com.velkora.domino.napi.FailureSweepTest)
# Every native with the hostile values of its parameters, one at a time, against a table.
velkora_add_junit(NAME junit_argument_sweep CLASSPATH ${DOMINO_CLASSPATH} LIBPATH ${DOMINO_LIBPATH}
  SELECT --select-class com.velkora.domino.napi.ArgumentSweepTest)
# C, BaseStruct and the structure classes with hostile values, against their own table.
velkora_add_junit(NAME junit_memory_argument_sweep CLASSPATH ${DOMINO_CLASSPATH} LIBPATH ${DOMINO_LIBPATH}
  SELECT --select-class com.velkora.domino.napi.c.MemoryArgumentSweepTest)
