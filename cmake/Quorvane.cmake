# Helpers shared by every folder: libraries from globbed sources, tests, content rules.

# qv_library(NAME folder-relative-glob-root DEPS libs...): one static library from every
# .cpp/.c below the current folder (sub-folders included).
function(qv_library name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  if(A_DEPS)
    target_link_libraries(${name} PUBLIC ${A_DEPS})
  endif()
endfunction()

# qv_test(NAME exe SOURCES files... LIBS libs... LABEL unit|gl|e2e ENV VAR=value... [PREFIX text])
# One GoogleTest executable; each test case becomes a ctest test with the label, its name
# preceded by PREFIX (for one set of tests built twice, e.g. under two video drivers).
function(qv_test)
  cmake_parse_arguments(A "" "NAME;LABEL;PREFIX" "SOURCES;LIBS;ENV" ${ARGN})
  if(NOT A_LABEL)
    set(A_LABEL unit)
  endif()
  add_executable(${A_NAME} ${A_SOURCES})
  target_link_libraries(${A_NAME} PRIVATE ${A_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${A_NAME} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  set(env ${A_ENV} "QV_DATA_DIR=${QV_DATA_DIR}" "QV_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
      "QV_BIN_DIR=${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
  if(QV_SANITIZE)
    list(APPEND env "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp")
  endif()
  if(QV_SANITIZE AND NOT A_LABEL STREQUAL "unit")
    # Tests that open a display load Mesa and libdbus, which keep memory on purpose until the
    # process ends: leak checks stay on for the unit tests only (tests/lsan.supp).
    list(APPEND env "ASAN_OPTIONS=detect_leaks=0")
  endif()
  # A hung test fails on its own instead of holding the whole run.
  set(extra_props TIMEOUT 600)
  if(A_LABEL STREQUAL "e2e")
    # End-to-end tests drive an X display's one pointer and keyboard focus: each takes a display
    # of its own from ctest's resource file, or waits its turn on the one it has.
    target_sources(${A_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/e2e_display.cpp)
    list(APPEND extra_props RESOURCE_GROUPS display:1)
  endif()
  # gtest_discover_tests flattens PROPERTIES, so a many-valued ENVIRONMENT would lose all but its
  # first entry: the environment is set by running the tests (and their discovery) through
  # `cmake -E env` instead.
  set_target_properties(${A_NAME} PROPERTIES CROSSCOMPILING_EMULATOR "${CMAKE_COMMAND};-E;env;${env}")
  gtest_discover_tests(${A_NAME}
    DISCOVERY_MODE PRE_TEST
    TEST_PREFIX "${A_PREFIX}"
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS ${A_LABEL} ${extra_props})
endfunction()

# qv_gui_e2e_test(exe src test [LABEL label]): one program of end-to-end tests of the real program
# in an X window (they need the game's data: font, pointer, resources). They move the X pointer or
# take the screen, so each has a display to itself (tests/support/e2e_display.cpp). The label is
# e2e unless given; the long play (label long) runs for many minutes, apart from the e2e run, with
# leak checks on.
function(qv_gui_e2e_test exe src test)
  cmake_parse_arguments(A "" "LABEL" "" ${ARGN})
  if(NOT A_LABEL)
    set(A_LABEL e2e)
  endif()
  add_executable(${exe} ${src} ${CMAKE_SOURCE_DIR}/tests/support/e2e_display.cpp)
  target_link_libraries(${exe} PRIVATE e2e_support GTest::gtest GTest::gtest_main)
  add_dependencies(${exe} quorvane content)
  add_test(NAME ${test} COMMAND ${exe})
  set(env "SDL_VIDEODRIVER=x11;QV_DATA_DIR=${QV_DATA_DIR};QV_BIN_DIR=${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
  set(props LABELS ${A_LABEL} RESOURCE_GROUPS display:1)
  if(A_LABEL STREQUAL "long")
    # Screenshots are kept where the run says, or in the build folder.
    string(APPEND env ";QV_LONG_PLAY_DEFAULT_SHOTS=${CMAKE_BINARY_DIR}/long_play")
    # Outside scripts/long-play (QV_LONG_PLAY=1) the program skips it: shown as skipped.
    list(APPEND props TIMEOUT 5400 SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
    if(QV_SANITIZE)
      # Leaks of our own code fail the run; the system libraries' kept memory is suppressed by
      # library name (tests/lsan.supp). Any report ends the program with a failing status.
      string(APPEND env ";ASAN_OPTIONS=detect_leaks=1:exitcode=23"
             ";LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
      # Mesa's software driver is unloaded before the leak check, which then finds what its
      # statics held and cannot name the library: loaded up front, it stays to the end.
      find_file(QV_MESA_SWRAST swrast_dri.so PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/dri /usr/lib64/dri
                /usr/lib/dri NO_DEFAULT_PATH)
      if(QV_MESA_SWRAST)
        string(APPEND env ";QV_LONG_PLAY_PRELOAD=${QV_MESA_SWRAST}")
      endif()
    endif()
  elseif(QV_SANITIZE)
    # The program under test loads Mesa and libdbus, whose memory kept until the end would fail
    # its exit status (as for qv_test's display tests); errors still end it at once.
    string(APPEND env ";ASAN_OPTIONS=detect_leaks=0")
  endif()
  set_tests_properties(${test} PROPERTIES ${props} ENVIRONMENT "${env}")
endfunction()

# qv_content(NAME name OUTPUTS files... COMMAND cmd... [COMMAND cmd...] DEPENDS files...): a build
# step that writes files into the data folder; every such step is part of the `content` target.
# Each COMMAND starts a command of its own, as in add_custom_command.
function(qv_content)
  set(mode "")
  set(name "")
  set(outputs)
  set(commands)
  set(depends)
  foreach(arg IN LISTS ARGN)
    if(arg STREQUAL "NAME" OR arg STREQUAL "OUTPUTS" OR arg STREQUAL "DEPENDS")
      set(mode ${arg})
    elseif(arg STREQUAL "COMMAND")
      set(mode COMMAND)
      list(APPEND commands COMMAND)
    elseif(mode STREQUAL "NAME")
      set(name ${arg})
    elseif(mode STREQUAL "OUTPUTS")
      list(APPEND outputs ${arg})
    elseif(mode STREQUAL "COMMAND")
      list(APPEND commands ${arg})
    elseif(mode STREQUAL "DEPENDS")
      list(APPEND depends ${arg})
    endif()
  endforeach()
  add_custom_command(OUTPUT ${outputs} ${commands} DEPENDS ${depends}
                     WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} VERBATIM)
  add_custom_target(content_${name} ALL DEPENDS ${outputs})
  set_property(GLOBAL APPEND PROPERTY QV_CONTENT_TARGETS content_${name})
endfunction()

# Adds every sub-folder of the current folder that has a CMakeLists.txt.
function(qv_add_subfolders)
  file(GLOB children CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
