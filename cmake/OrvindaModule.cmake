# ORVINDA_PCH: the headers nearly every file includes and that are slow to
# read (the standard library's and JSON's; GoogleTest's for the tests) are
# precompiled: once for the libraries, once for the test programs. On by
# default in the sanitized build only: at -O2 and above GCC 12 then reports
# false -Warray-bounds and -Wstringop-overflow in libstdc++'s string code, and
# the plain build, without it, keeps checking that each file includes what it
# uses.
option(ORVINDA_PCH "Precompile the common standard, JSON and GoogleTest headers" ${ORVINDA_SANITIZE})
set(ORVINDA_PCH_HEADERS
  <algorithm> <array> <chrono> <cstdint> <filesystem> <fstream> <functional> <map> <memory>
  <optional> <set> <sstream> <string> <unordered_map> <utility> <vector> <nlohmann/json.hpp>)

# ORVINDA_TEST_UNITY: each test program is compiled in batches of
# ORVINDA_TEST_UNITY_BATCH test files, one translation unit a batch: the
# headers every test reads (GoogleTest, JSON, the engine) and the templates
# they instantiate are then compiled once a batch instead of once a file,
# which more than halves the test programs' compile time. Test files of one
# program therefore share a namespace: their file-local helpers and types
# need names of their own (the compiler says when two clash). The libraries
# and the game are compiled file by file, so each of their files is still
# checked to include what it uses.
option(ORVINDA_TEST_UNITY "Compile each test program in batches of test files" ON)
set(ORVINDA_TEST_UNITY_BATCH 8 CACHE STRING "Test files in one translation unit (ORVINDA_TEST_UNITY)")

# A precompiled header also needs the macros its headers test to be the same
# in every file using it: SDL's pkg-config file asks for -D_REENTRANT, which
# the C and C++ headers test, so with ORVINDA_PCH every file gets it, not
# only those that link SDL.
if(ORVINDA_PCH)
  add_compile_options(${SDL2_CFLAGS_OTHER})
endif()

# orvinda_pch(TARGET KIND HEADERS...): TARGET uses the precompiled header of
# KIND, made of HEADERS by a target of its own (orvinda_pch_KIND, an empty
# source in the first user's folder, so with that folder's flags). GCC uses a
# precompiled header only where every macro it was made with is defined the
# same, so it is made with none but the headers' own: a library's private
# definitions (utf8proc's, say) would make it unusable by every other one.
function(orvinda_pch target kind)
  if(NOT ORVINDA_PCH)
    return()
  endif()
  set(owner orvinda_pch_${kind})
  if(NOT TARGET ${owner})
    set(stub ${PROJECT_BINARY_DIR}/${owner}.cpp)
    file(WRITE ${stub} "// The precompiled header's own translation unit.\n")
    add_library(${owner} OBJECT ${stub})
    target_link_libraries(${owner} PRIVATE nlohmann_json::nlohmann_json)
    if(kind STREQUAL "tests")
      target_link_libraries(${owner} PRIVATE GTest::gtest)
    endif()
    target_precompile_headers(${owner} PRIVATE ${ARGN})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${owner})
endfunction()

# orvinda_module(NAME [SOURCES file...] [DEPS target...] [PRIVATE_DEPS target...])
# One static library of the sources listed (relative to the calling folder's
# CMakeLists.txt): a new source file is one more line in its list. DEPS are
# what the library's headers use (passed on to whoever links it),
# PRIVATE_DEPS what only its sources use.
function(orvinda_module name)
  cmake_parse_arguments(M "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  if(M_SOURCES)
    add_library(${name} STATIC ${M_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
    orvinda_pch(${name} libraries ${ORVINDA_PCH_HEADERS})
  else()
    # A folder of headers only (platform/window/backend.h, setup/): an
    # interface library, so what links it still gets what its headers use.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${M_DEPS})
  endif()
endfunction()

# orvinda_test_dir(NAME DIR SOURCES file... DEPS target... [BOOTS_THE_GAME]):
# one GoogleTest executable of the test files listed (relative to tests/DIR),
# every test case registered with CTest and run with
# ORVINDA_TEST_ENVIRONMENT (a list of NAME=VALUE). BOOTS_THE_GAME: its tests
# start the whole game and are the slowest, so CTest starts them first (a
# fresh build has no timings of its own to go by) and the quick ones fill
# the gaps, instead of a long one starting last.
function(orvinda_test_dir name dir)
  cmake_parse_arguments(T "BOOTS_THE_GAME" "" "SOURCES;DEPS" ${ARGN})
  list(TRANSFORM T_SOURCES PREPEND "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/")
  set(sources ${T_SOURCES})
  # Every test program builds each test a fresh engine (tests/fresh_engine.cpp).
  add_executable(${name} ${sources})
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${ORVINDA_TEST_UNITY}
                                           UNITY_BUILD_BATCH_SIZE ${ORVINDA_TEST_UNITY_BATCH})
  target_link_libraries(${name} PRIVATE ${T_DEPS} orvinda_fresh_engine GTest::gtest GTest::gtest_main GTest::gmock)
  orvinda_pch(${name} tests ${ORVINDA_PCH_HEADERS} <gtest/gtest.h>)
  # gtest_discover_tests hands PROPERTIES through several list expansions,
  # so a list value such as ENVIRONMENT arrives cut to its first item. The
  # environment is set instead by a script CTest reads after the discovered
  # tests, on every test of the list discovery fills in.
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
    TEST_LIST ${name}_TESTS
    DISCOVERY_TIMEOUT 60)
  set(script "${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake")
  set(cost "")
  if(T_BOOTS_THE_GAME)
    set(cost " COST 10")
  endif()
  file(WRITE ${script}
    "if(${name}_TESTS)\n"
    "  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT [==[${ORVINDA_TEST_ENVIRONMENT}]==]${cost})\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()
