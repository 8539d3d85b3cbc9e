# Helpers shared by the folders' CMakeLists files.

# Data targets that make the program folder register themselves here.
define_property(GLOBAL PROPERTY PLINDOR_DATA_TARGETS BRIEF_DOCS "data targets" FULL_DOCS "targets that fill the program folder")

function(plindor_add_data_target target)
  set_property(GLOBAL APPEND PROPERTY PLINDOR_DATA_TARGETS ${target})
endfunction()

# The data tools only make data: even in a sanitised debug tree they are built
# optimised, without debug information and without the sanitizers, so that neither
# building them nor running them at every data build costs much.
function(plindor_data_tool)
  foreach(target ${ARGN})
    set_property(TARGET ${target} PROPERTY COMPILE_OPTIONS ${PLINDOR_WARNING_OPTIONS} -O2 -g0)
    set_property(TARGET ${target} PROPERTY LINK_OPTIONS "")
  endforeach()
endfunction()

# Hand-written data under content/ is copied into the program folder as it stands.
function(plindor_copy_content)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/content ${CMAKE_SOURCE_DIR}/content/*)
  set(outputs)
  foreach(f ${files})
    if(f MATCHES "README")
      continue()
    endif()
    set(out ${PLINDOR_GAME_DIR}/${f})
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/content/${f} ${out}
      DEPENDS ${CMAKE_SOURCE_DIR}/content/${f} VERBATIM)
    list(APPEND outputs ${out})
  endforeach()
  add_custom_target(content ALL DEPENDS ${outputs})
  plindor_add_data_target(content)
endfunction()

# The program folder: the executable beside every data file the game loads.
function(plindor_game_folder)
  get_property(targets GLOBAL PROPERTY PLINDOR_DATA_TARGETS)
  add_custom_target(gamefolder ALL DEPENDS plindor ${targets})
endfunction()

# Test code runs little but is most of what the build compiles: it is built without
# optimisation (the sanitizers stay), which halves its compile time; the layers it
# tests keep the build type's flags.
function(plindor_test_code target)
  target_compile_options(${target} PRIVATE -O0)
endfunction()

# A source file that several test programs share is compiled once, as an object
# library; a test program that lists the file among its sources links that instead.
function(plindor_test_fixture name source)
  get_filename_component(source ${source} ABSOLUTE)
  add_library(${name} OBJECT ${source})
  plindor_test_code(${name})
  plindor_test_precompile(${name})
  target_link_libraries(${name} PUBLIC testsupport game)
  set_property(GLOBAL PROPERTY "PLINDOR_FIXTURE:${source}" ${name})
endfunction()

# A test program's files are compiled a few at a time as one source each (unity
# batches): the GoogleTest macros, the game's headers and their templates are then
# parsed and instantiated once a batch instead of once a file. PLINDOR_TEST_UNITY_BATCH
# files make a batch (0 turns the batches off).
set(PLINDOR_TEST_UNITY_BATCH 8 CACHE STRING "Test files compiled together as one source (0: each alone)")

function(plindor_test_unity target)
  if(PLINDOR_TEST_UNITY_BATCH GREATER 0)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${PLINDOR_TEST_UNITY_BATCH})
    # A test file's fixtures live in an anonymous namespace while GoogleTest's test
    # classes do not; GCC warns of that only outside the main file, which in a batch
    # every test file is.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

# One test program per folder under tests/, run by ctest with a headless environment.
function(plindor_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  set(sources)
  set(fixtures)
  foreach(src ${T_SOURCES})
    get_filename_component(path ${src} ABSOLUTE)
    get_property(fixture GLOBAL PROPERTY "PLINDOR_FIXTURE:${path}")
    if(fixture)
      list(APPEND fixtures ${fixture})
    else()
      list(APPEND sources ${src})
    endif()
  endforeach()
  add_executable(test_${name} ${sources})
  plindor_test_code(test_${name})
  plindor_test_precompile(test_${name})
  plindor_test_unity(test_${name})
  target_link_libraries(test_${name} PRIVATE testsupport game ${fixtures} ${T_LIBS})
  add_test(NAME ${name} COMMAND test_${name})
  plindor_test_cost(${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT
    "PLINDOR_GAME_DIR=${PLINDOR_GAME_DIR};PLINDOR_SOURCE_DIR=${CMAKE_SOURCE_DIR};PLINDOR_BINARY_DIR=${CMAKE_BINARY_DIR};PLINDOR_HEADLESS=1;SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endfunction()

# ctest starts the costliest cases first (COST), but a fresh tree has no timings of its
# own: the long cases' seconds from PLINDOR_TEST_COSTS (name=seconds, tests/CMakeLists.txt)
# let them start at once rather than last, where one would run on alone.
function(plindor_test_cost name)
  foreach(entry ${PLINDOR_TEST_COSTS})
    string(REGEX MATCH "^([^=]*)=(.*)$" _ "${entry}")
    if(CMAKE_MATCH_1 STREQUAL name)
      set_tests_properties(${name} PROPERTIES COST ${CMAKE_MATCH_2})
    endif()
  endforeach()
endfunction()

# Precompiled headers (PLINDOR_PCH): a test file spends about a third of its compile
# time parsing the standard library and GoogleTest. (The layers, built optimised,
# spend too little of theirs on it for a precompiled header to pay.)
set(PLINDOR_PCH_HEADERS
  <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstdio> <cstdlib> <cstring>
  <filesystem> <fstream> <functional> <map> <memory> <mutex> <optional> <set> <sstream>
  <string> <thread> <utility> <vector>)

function(plindor_precompile target)
  if(PLINDOR_PCH)
    target_precompile_headers(${target} PRIVATE ${PLINDOR_PCH_HEADERS} ${ARGN})
  endif()
endfunction()

# The test programs share the precompiled headers of the test support library, which
# is built with the same options.
function(plindor_test_precompile target)
  if(PLINDOR_PCH)
    target_precompile_headers(${target} REUSE_FROM testsupport)
  endif()
endfunction()
