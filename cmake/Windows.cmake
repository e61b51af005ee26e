# Shared build settings of the Windows x64 cross-build (cmake/mingw-w64-x86_64.cmake):
# JNI from the host JDK's jni.h with our own machine header, GoogleTest built from
# source for MinGW, and every test run under Wine in a prefix of its own in the build tree.
# There is no Windows JVM here: the JUnit suites are not part of this build.

set(JAVA_HOME /usr/lib/jvm/java-17-openjdk-amd64 CACHE PATH "JDK 17 (javac -h, for the JNI headers)")
set(ENV{JAVA_HOME} ${JAVA_HOME})
find_package(Java 17 REQUIRED COMPONENTS Development)
include(UseJava)
set(CMAKE_JAVA_COMPILE_FLAGS -encoding UTF-8 -Xlint:all -Werror)

# jni.h is platform-neutral; its jni_md.h comes from windows/include, never include/linux.
if(NOT EXISTS ${JAVA_HOME}/include/jni.h)
  message(FATAL_ERROR "no jni.h under ${JAVA_HOME}/include")
endif()
add_library(velkora_jni INTERFACE)
target_include_directories(velkora_jni SYSTEM INTERFACE
  ${PROJECT_SOURCE_DIR}/windows/include ${JAVA_HOME}/include)
add_library(JNI::JNI ALIAS velkora_jni)
set(JNI_INCLUDE_DIRS ${PROJECT_SOURCE_DIR}/windows/include ${JAVA_HOME}/include)  # for add_jar's headers

find_package(Threads REQUIRED)

# GoogleTest from the sources Debian ships (its binaries are for Linux).
set(VELKORA_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
add_subdirectory(${VELKORA_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
# Test programs are built at -O1 (after the build type's flags, so it wins): they run for
# seconds, and -O3 would only lengthen the cross-build. The DLLs keep the build type's.
set(VELKORA_TEST_OPTIMIZE -O1)
target_compile_options(gtest PRIVATE ${VELKORA_TEST_OPTIMIZE})
target_compile_options(gtest_main PRIVATE ${VELKORA_TEST_OPTIMIZE})
if(NOT TARGET GTest::gtest)
  add_library(GTest::gtest ALIAS gtest)
  add_library(GTest::gtest_main ALIAS gtest_main)
endif()

# Executables and DLLs side by side: Windows finds a DLL in the directory of the program.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# Tests run under Wine, headless, with a prefix under the build directory.
find_program(VELKORA_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(VELKORA_WINE64 NAMES wine64 wine)
if(NOT VELKORA_WINE64)
  message(FATAL_ERROR "wine64 not found: scripts/deps.sh --windows installs it")
endif()
set(VELKORA_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix CACHE PATH "Wine prefix of the test runs")
set(CMAKE_CROSSCOMPILING_EMULATOR env -u DISPLAY WINEPREFIX=${VELKORA_WINEPREFIX} WINEDEBUG=-all
    WINEDLLOVERRIDES=mscoree,mshtml= ${VELKORA_WINE64})

set(VELKORA_JVM_FAIL_REGEX "")
set(VELKORA_TEST_ENV "")
set(VELKORA_JVM_ENV "")

# velkora_add_gtest(<name> SOURCES <...> LIBS <...>): the Linux function's twin, run
# under Wine (no valgrind there). The tests' POSIX calls go through a small shim.
function(velkora_add_gtest name)
  cmake_parse_arguments(G "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${G_SOURCES} ${PROJECT_SOURCE_DIR}/tests/windows/posix/posix_compat.cpp)
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main ${G_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/windows/posix)
  target_compile_options(${name} PRIVATE -include ${PROJECT_SOURCE_DIR}/tests/windows/posix/posix_compat.h
                         ${VELKORA_TEST_OPTIMIZE})
  add_test(NAME ${name} COMMAND ${name})
endfunction()
