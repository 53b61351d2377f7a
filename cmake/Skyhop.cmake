# Build helpers shared by every folder: strict warnings for our code, one static library per
# module, one test executable per test folder.

# SKYHOP_WERROR=OFF (the clang fuzz build) keeps warnings as warnings: clang warns about things
# g++ does not, and a fuzz run should not wait on them.
option(SKYHOP_WERROR "Treat warnings as errors in our code" ON)

# Debug info of the optimised build: line tables and function names (-g1) are what a profile and
# a backtrace read; full -g (types, locals and the tracking of where each local lives) costs a
# third of every -O2 compile. The debug preset keeps full debug info for stepping through code;
# an empty value here gives this build its -g back. Split debug info keeps the DWARF out of the
# links: forty test executables each link the whole engine.
set(SKYHOP_RELWITHDEBINFO_FLAGS "-g1;-gsplit-dwarf" CACHE STRING
    "Extra compile flags of our code in RelWithDebInfo builds")
function(skyhop_strict target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(SKYHOP_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  target_compile_options(${target} PRIVATE "$<$<CONFIG:RelWithDebInfo>:${SKYHOP_RELWITHDEBINFO_FLAGS}>")
  skyhop_unity(${target})
endfunction()

# Unity batches: each batch parses the shared headers (gtest, JSON, the engine's own) and emits
# their inline code once instead of once per file, which is most of a from-scratch build on two
# cores. Small batches keep a rebuild after touching one file short. A file that cannot share a
# batch (clashing file-local names) is marked SKIP_UNITY_BUILD_INCLUSION where it is listed.
option(SKYHOP_UNITY_BUILD "Compile our targets in unity batches" ON)
set(SKYHOP_UNITY_BATCH 8 CACHE STRING "Source files per unity batch")
# A test file is the one most often edited and rebuilt on its own: its batch is a pair.
set(SKYHOP_TEST_UNITY_BATCH 2 CACHE STRING "Source files per unity batch of a test executable")
function(skyhop_unity target)
  if(SKYHOP_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${SKYHOP_UNITY_BATCH})
    # In a batch every file counts as included, so g++ takes file-local types in a coroutine frame
    # or a test fixture for header types with internal linkage.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# skyhop_library(<name> SOURCES <files...> [DEPS <our targets...>] [PRIVATE_DEPS <targets...>])
function(skyhop_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
  target_compile_definitions(${name} PUBLIC SKYHOP_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  skyhop_strict(${name})
endfunction()

# skyhop_add_modules(<folder...>): adds each sub-folder that has a CMakeLists.txt.
macro(skyhop_add_modules)
  foreach(m ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${m}/CMakeLists.txt)
      add_subdirectory(${m})
    endif()
  endforeach()
endmacro()

# ccache serves a file compiled with a precompiled header only when told that the header's
# macros and timestamps are accounted for; the launcher of such a target says so.
function(skyhop_pch_launcher target)
  if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER
      "${CMAKE_COMMAND};-E;env;CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime;${CMAKE_CXX_COMPILER_LAUNCHER}")
  endif()
endfunction()

# One precompiled header of the heavy third-party and standard headers, built once and reused by
# every test executable: parsing gtest, gmock and JSON is a fifth of each test batch.
option(SKYHOP_TEST_PCH "Share one precompiled header between the test executables" ON)
function(skyhop_test_pch)
  if(TARGET skyhop_test_pch)
    return()
  endif()
  add_library(skyhop_test_pch OBJECT ${PROJECT_SOURCE_DIR}/tests/support/TestPch.cpp)
  target_link_libraries(skyhop_test_pch PRIVATE GTest::gtest GTest::gmock)
  target_include_directories(skyhop_test_pch PRIVATE ${PROJECT_SOURCE_DIR})
  target_precompile_headers(skyhop_test_pch PRIVATE
    <gtest/gtest.h> <gmock/gmock.h> <nlohmann/json.hpp>
    <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstdio> <cstdlib> <filesystem>
    <fstream> <functional> <limits> <map> <memory> <set> <sstream> <string> <thread> <vector>)
  skyhop_strict(skyhop_test_pch)
  skyhop_test_flags(skyhop_test_pch)
  target_compile_options(skyhop_test_pch PRIVATE -Wno-array-bounds -Wno-stringop-overflow)
  skyhop_pch_launcher(skyhop_test_pch)
endfunction()

# Support code that every suite may use, compiled once: the loopback HTTP server keeps
# cpp-httplib and OpenSSL out of the suites that include its header.
function(skyhop_test_support)
  if(TARGET skyhop_test_support)
    return()
  endif()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(SKYHOP_TEST_HTTPLIB REQUIRED IMPORTED_TARGET GLOBAL cpp-httplib)
  add_library(skyhop_test_support STATIC ${PROJECT_SOURCE_DIR}/tests/support/LoopbackServer.cpp)
  target_include_directories(skyhop_test_support PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(skyhop_test_support PRIVATE PkgConfig::SKYHOP_TEST_HTTPLIB)
  skyhop_strict(skyhop_test_support)
  skyhop_test_flags(skyhop_test_support)
endfunction()

# Test code is assertion macros, fixtures and gmock matchers: -O2 and full debug info (variable
# tracking above all) double its compile time and buy nothing, because the code under test keeps
# the build type's flags. Line tables (-g1) still give a failing test's backtrace its lines.
set(SKYHOP_TEST_FLAGS "-O1;-g1" CACHE STRING "Compile flags of test code in RelWithDebInfo builds")
function(skyhop_test_flags target)
  target_compile_options(${target} PRIVATE "$<$<CONFIG:RelWithDebInfo>:${SKYHOP_TEST_FLAGS}>")
endfunction()

# skyhop_test(<name> SOURCES <files...> DEPS <targets...>)
function(skyhop_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  skyhop_test_support()
  target_link_libraries(${name} PRIVATE ${A_DEPS} skyhop_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  skyhop_strict(${name})
  skyhop_test_flags(${name})
  set_property(TARGET ${name} PROPERTY UNITY_BUILD_BATCH_SIZE ${SKYHOP_TEST_UNITY_BATCH})
  if(SKYHOP_TEST_PCH)
    skyhop_test_pch()
    target_precompile_headers(${name} REUSE_FROM skyhop_test_pch)
    # Through the header g++ 12 reports its known false array-bounds and overflow findings in
    # std::string's operator+ (libstdc++ code it would otherwise treat as a system header's).
    target_compile_options(${name} PRIVATE -Wno-array-bounds -Wno-stringop-overflow)
    skyhop_pch_launcher(${name})
  endif()
  # ctest lists a suite's tests when it runs (and again only after a relink), rather than every
  # link running its binary: touching an engine file relinks forty of them.
  gtest_discover_tests(${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} DISCOVERY_TIMEOUT 60
                       DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 120)
endfunction()

# skyhop_bench(<name> SOURCES <files...> DEPS <targets...>)
function(skyhop_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark benchmark::benchmark_main)
  skyhop_strict(${name})
  set_property(GLOBAL APPEND PROPERTY SKYHOP_BENCHES ${name})
endfunction()

# gold links our test executables in two thirds of the time of ld.bfd; binutils ships both.
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=gold" SKYHOP_HAS_GOLD)
option(SKYHOP_GOLD "Link with gold where it is available" ON)
if(SKYHOP_GOLD AND SKYHOP_HAS_GOLD)
  add_link_options(-fuse-ld=gold)
endif()
