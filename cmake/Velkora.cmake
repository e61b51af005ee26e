# Shared build settings: JDK, JUnit, sanitizers and the JNI-check gate.

if(WIN32)  # the MinGW-w64 cross-build has its own
  include(${CMAKE_CURRENT_LIST_DIR}/Windows.cmake)
  return()
endif()

set(JAVA_HOME /usr/lib/jvm/java-17-openjdk-amd64 CACHE PATH "JDK 17")
set(ENV{JAVA_HOME} ${JAVA_HOME})
find_package(Java 17 REQUIRED COMPONENTS Development Runtime)
find_package(JNI 17 REQUIRED)
include(UseJava)
set(CMAKE_JAVA_COMPILE_FLAGS -encoding UTF-8 -Xlint:all -Werror)

set(JUNIT_STANDALONE /usr/share/java/junit-platform-console-standalone.jar
    CACHE FILEPATH "JUnit 5 console launcher")
if(NOT EXISTS ${JUNIT_STANDALONE})
  message(FATAL_ERROR "JUnit console launcher missing: apt-get install junit5")
endif()

find_package(GTest REQUIRED)

# No JDK flag makes -Xcheck:jni warnings fatal, so every JVM test scans its output.
set(VELKORA_JVM_FAIL_REGEX
    "WARNING in native method" "FATAL ERROR in native method"
    "Warning: Calling other JNI functions in the scope of" "WARNING: JNI local refs:")
set(VELKORA_TEST_ENV "")

if(VELKORA_SANITIZE)
  set(_san -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_compile_options(${_san})
  add_link_options(${_san})
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                  OUTPUT_VARIABLE VELKORA_ASAN_RT OUTPUT_STRIP_TRAILING_WHITESPACE)
  # The java launcher does not load libstdc++ itself, so ASan would start without a real
  # __cxa_throw to forward to and abort at the first C++ throw inside a native.
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++.so
                  OUTPUT_VARIABLE VELKORA_STDCXX OUTPUT_STRIP_TRAILING_WHITESPACE)
  # LeakSanitizer crashes at JVM exit; native leaks are checked with valgrind instead.
  list(APPEND VELKORA_TEST_ENV
       "ASAN_OPTIONS=detect_leaks=0:handle_segv=0:allow_user_segv_handler=1:allocator_may_return_null=1:suppressions=${PROJECT_SOURCE_DIR}/cmake/asan.supp"
       "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  set(VELKORA_JVM_ENV "LD_PRELOAD=${VELKORA_ASAN_RT}:${VELKORA_STDCXX}" ${VELKORA_TEST_ENV})
  list(APPEND VELKORA_JVM_FAIL_REGEX "ERROR: AddressSanitizer" "runtime error:")
else()
  set(VELKORA_JVM_ENV "")
endif()

# velkora_add_junit(NAME <test> CLASSPATH <jar;...> LIBPATH <dir;...>
#                   [SELECT <launcher args...>] [ENV <VAR=value...>] [JVM_ARGS <...>])
# Runs the JUnit console launcher under -Xcheck:jni and fails on any JNI warning.
function(velkora_add_junit)
  cmake_parse_arguments(J "" "NAME" "CLASSPATH;LIBPATH;SELECT;ENV;JVM_ARGS;DEPENDS" ${ARGN})
  list(JOIN J_CLASSPATH ":" _cp)
  list(JOIN J_LIBPATH ":" _lp)
  if(NOT J_SELECT)
    set(J_SELECT --scan-class-path)
  endif()
  add_test(NAME ${J_NAME}
    COMMAND ${Java_JAVA_EXECUTABLE} -Xcheck:jni -Djava.library.path=${_lp} ${J_JVM_ARGS}
            -jar ${JUNIT_STANDALONE} --disable-banner --disable-ansi-colors --details=tree
            --fail-if-no-tests --class-path ${_cp} ${J_SELECT}
            --reports-dir ${CMAKE_BINARY_DIR}/junit-reports/${J_NAME})
  set_tests_properties(${J_NAME} PROPERTIES
    FAIL_REGULAR_EXPRESSION "${VELKORA_JVM_FAIL_REGEX}"
    ENVIRONMENT "${VELKORA_JVM_ENV};${J_ENV}")
endfunction()

# velkora_add_gtest(<name> SOURCES <...> LIBS <...>)
# A GoogleTest binary registered with CTest; in the plain build it also runs under valgrind.
find_program(VALGRIND valgrind)
function(velkora_add_gtest name)
  cmake_parse_arguments(G "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${G_SOURCES})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main ${G_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${VELKORA_TEST_ENV}")
  if(VALGRIND AND NOT VELKORA_SANITIZE)
    add_test(NAME ${name}_valgrind
      COMMAND ${VALGRIND} --tool=memcheck --error-exitcode=99 --leak-check=full
              --errors-for-leak-kinds=definite,indirect --track-origins=yes $<TARGET_FILE:${name}>)
  endif()
endfunction()
