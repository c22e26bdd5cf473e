# Test sources run once per build, so optimising them costs more build time than it saves in run
# time; they are compiled at -O1 (at -O0 under AddressSanitizer, whose instrumented test bodies
# are the slowest part of that build), while the code under test keeps the build's own level.
if(TVX_SANITIZE STREQUAL "address")
  set(TVX_TEST_OPTIMISE -O0)
else()
  set(TVX_TEST_OPTIMISE -O1)
endif()

# Flags shared by a target and the precompiled header it uses, which is valid only for sources
# compiled with the same ones; TEST names test code.
function(tvx_flags target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wnon-virtual-dtor
                                           -Wno-missing-field-initializers)
  if(TVX_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS QT_NO_CAST_TO_ASCII
                                               QT_USE_QSTRINGBUILDER)
  if("TEST" IN_LIST ARGN)
    target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:${TVX_TEST_OPTIMISE}>)
  endif()
endfunction()

# Strict settings for every target of the project: call tvx_strict(target). Targets under tests/
# are test code.
function(tvx_strict target)
  get_target_property(dir ${target} SOURCE_DIR)
  if(dir MATCHES "^${PROJECT_SOURCE_DIR}/tests(/|$)")
    tvx_flags(${target} TEST)
  else()
    tvx_flags(${target})
  endif()
endfunction()

if(TVX_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
elseif(TVX_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# Most of what a test source reads is the standard library, Qt Core and GoogleTest: the test
# executables read them once, from a precompiled header, which takes two thirds off their build.
# Read from a precompiled header, GCC 12 takes the standard library's string code for the
# reader's own and warns of bounds it cannot see; the tests leave those two warnings out (they
# run under AddressSanitizer, which sees real bounds), and the program's own sources do without
# a precompiled header.
option(TVX_TEST_PCH "Test executables share a precompiled header" ON)
set(TVX_TEST_PCH_OPTIONS -Wno-array-bounds -Wno-stringop-overflow)
if(TVX_TESTS AND TVX_TEST_PCH)
  # Written only when it differs, so that configuring again rebuilds nothing.
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/tvx_test_pch.cpp
       CONTENT "// The tests' precompiled header is made here.\n")
  add_library(tvx_test_pch OBJECT ${CMAKE_BINARY_DIR}/tvx_test_pch.cpp)
  target_link_libraries(tvx_test_pch PRIVATE Qt6::Core GTest::gtest)
  target_precompile_headers(tvx_test_pch PRIVATE
    <algorithm> <array> <atomic> <chrono> <cstdint> <cstring> <functional> <map> <memory>
    <mutex> <optional> <set> <string> <string_view> <thread> <vector> <QByteArray> <QDate>
    <QDir> <QFile> <QFileInfo> <QHash> <QList> <QString> <QStringList> <QTemporaryDir>
    <QVariant> <gtest/gtest.h>)
  tvx_flags(tvx_test_pch TEST)
  target_compile_options(tvx_test_pch PRIVATE ${TVX_TEST_PCH_OPTIONS})
endif()

# tvx_test(name [LOGGED_IN] SOURCES... LIBS ...): one GoogleTest executable registered with
# CTest. LOGGED_IN: its tests run procedures as a user who holds every right.
function(tvx_test name)
  cmake_parse_arguments(T "LOGGED_IN" "" "SOURCES;LIBS" ${ARGN})
  if(T_LOGGED_IN)
    list(APPEND T_SOURCES ${PROJECT_SOURCE_DIR}/tests/support/every_right.cpp)
  endif()
  add_executable(${name} ${T_SOURCES})
  tvx_strict(${name})
  if(TARGET tvx_test_pch)
    target_precompile_headers(${name} REUSE_FROM tvx_test_pch)
    target_compile_options(${name} PRIVATE ${TVX_TEST_PCH_OPTIONS})
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_PREFIX "${name}."
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# A folder joins the build as soon as it has a CMakeLists.txt.
function(tvx_add_present)
  foreach(dir ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# A test binary that walks journeys through the program on the sample firm
# (tests/support/journey.h); its scripts lie in the journeys folder beside its CMakeLists.txt.
function(tvx_journeys name)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  target_compile_definitions(${name} PRIVATE TVX_JOURNEY_DIR="${CMAKE_CURRENT_SOURCE_DIR}/journeys")
  if(TARGET tarvenix AND TARGET tarvenix-setup)
    add_dependencies(${name} tarvenix tarvenix-setup)
    target_compile_definitions(${name} PRIVATE TARVENIX_EXE="$<TARGET_FILE:tarvenix>"
                                               TARVENIX_SETUP_EXE="$<TARGET_FILE:tarvenix-setup>")
  endif()
endfunction()
