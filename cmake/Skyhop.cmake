# Build helpers shared by every folder: strict warnings for our code, one static library per
# module, one test executable per test folder.

function(skyhop_strict target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wno-unused-parameter)
  skyhop_unity(${target})
endfunction()

# Unity batches: each batch parses the shared headers (gtest, JSON, the engine's own) and emits
# their inline code once instead of once per file, which is most of a from-scratch build on two
# cores. Small batches keep a rebuild after touching one file short. A file that cannot share a
# batch (clashing file-local names) is marked SKIP_UNITY_BUILD_INCLUSION where it is listed.
option(SKYHOP_UNITY_BUILD "Compile our targets in unity batches" ON)
set(SKYHOP_UNITY_BATCH 8 CACHE STRING "Source files per unity batch")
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

# skyhop_test(<name> SOURCES <files...> DEPS <targets...>)
function(skyhop_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  skyhop_strict(${name})
  gtest_discover_tests(${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 120)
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
