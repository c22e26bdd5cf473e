# Test sources run once per build, so optimising them costs more build time than it saves in run
# time; they are compiled at -O1 (at -O0 under AddressSanitizer, whose instrumented test bodies
# are the slowest part of that build), while the code under test keeps the build's own level.
if(TVX_SANITIZE STREQUAL "address")
  set(TVX_TEST_OPTIMISE -O0)
else()
  set(TVX_TEST_OPTIMISE -O1)
endif()

# Strict settings for every target of the project: call tvx_strict(target). Targets under tests/
# are test code.
function(tvx_strict target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wnon-virtual-dtor
                                           -Wno-missing-field-initializers)
  if(TVX_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS QT_NO_CAST_TO_ASCII
                                               QT_USE_QSTRINGBUILDER)
  get_target_property(dir ${target} SOURCE_DIR)
  if(dir MATCHES "^${PROJECT_SOURCE_DIR}/tests(/|$)")
    target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:${TVX_TEST_OPTIMISE}>)
  endif()
endfunction()

if(TVX_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
elseif(TVX_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# tvx_test(name SOURCES... LIBS ...): one GoogleTest executable registered with CTest.
function(tvx_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  tvx_strict(${name})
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
