# pingfen_library(NAME [DEPS <targets...>] [TEST_DEPS <targets...>])
#
# One static library per subsystem folder: every .cpp of the folder except
# the *_test.cpp files, which become the unit-test executable NAME_tests.
#
# Layers are enforced by the include path: a library publishes only its own
# folder's headers (under the folder's path below src/, so includes read
# "platform/platform.h"), and it sees the headers of DEPS and what they
# publish in turn, nothing else. An include of a higher layer fails to
# compile instead of quietly turning the dependency graph around.
#
# A "testing" subfolder holds the test helpers of the library (fakes,
# fixtures): it becomes NAME_testing, which the product never links and
# every NAME_tests does. Its own *_test.cpp files join NAME_tests.
# TEST_DEPS are linked into NAME_testing and NAME_tests.

# Publishes the *.h files of `folder` as <build>/include/<name>/<path below
# src>/*.h (symbolic links, so edits show at once) and returns the root.
function(_pingfen_publish_headers name folder out_root)
  file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR}/src ${folder})
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${relative})
  file(GLOB headers CONFIGURE_DEPENDS ${folder}/*.h)
  foreach(header ${headers})
    get_filename_component(file_name ${header} NAME)
    file(CREATE_LINK ${header} ${root}/${relative}/${file_name} SYMBOLIC)
  endforeach()
  set(${out_root} ${root} PARENT_SCOPE)
endfunction()

# A library from the .cpp files of `folder` (INTERFACE when it has none yet).
function(_pingfen_add_library name folder deps)
  _pingfen_publish_headers(${name} ${folder} root)
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "_test\\.cpp$")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${root})
    target_link_libraries(${name} PUBLIC ${deps})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${root})
    target_link_libraries(${name} INTERFACE ${deps})
  endif()
endfunction()

function(pingfen_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;TEST_DEPS" ${ARGN})
  _pingfen_add_library(${name} ${CMAKE_CURRENT_SOURCE_DIR} "${ARG_DEPS}")

  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  set(test_libs ${name} ${ARG_TEST_DEPS})
  set(testing_folder ${CMAKE_CURRENT_SOURCE_DIR}/testing)
  if(IS_DIRECTORY ${testing_folder})
    _pingfen_add_library(${name}_testing ${testing_folder} "${name};${ARG_TEST_DEPS}")
    file(GLOB testing_tests CONFIGURE_DEPENDS ${testing_folder}/*_test.cpp)
    list(APPEND tests ${testing_tests})
    list(APPEND test_libs ${name}_testing)
  endif()

  if(tests)
    add_executable(${name}_tests ${tests})
    target_link_libraries(${name}_tests PRIVATE ${test_libs} GTest::gtest GTest::gmock
                                                GTest::gtest_main)
    # NO_PRETTY_VALUES: a parameter's bytes (pointers among them) would make
    # a test's name change from build to build; the case's index does not.
    gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                         PROPERTIES ENVIRONMENT "PINGFEN_TEST_BIN=${CMAKE_BINARY_DIR}")
  endif()
endfunction()

# pingfen_qt_tests(TARGET): a Qt test program runs with the one Qt test main
# (tests/qt/qt_test_main.cpp) instead of gtest_main: one QApplication, made
# before the first test and kept until the process ends, offscreen unless
# QT_QPA_PLATFORM names another platform.
function(pingfen_qt_tests target)
  if(NOT TARGET pingfen_qt_test_main)
    find_package(Qt6 REQUIRED COMPONENTS Widgets)
    add_library(pingfen_qt_test_main OBJECT ${PROJECT_SOURCE_DIR}/tests/qt/qt_test_main.cpp)
    target_include_directories(pingfen_qt_test_main PUBLIC ${PROJECT_SOURCE_DIR}/tests/qt)
    target_link_libraries(pingfen_qt_test_main PUBLIC Qt6::Widgets GTest::gtest)
  endif()
  target_link_libraries(${target} PRIVATE pingfen_qt_test_main)
endfunction()

# pingfen_add_test_requiring(NAME REQUIRES <program>... COMMAND <command>...
#                            [PROPERTIES <test properties>...])
# A test that needs programs the machine may lack (xvfb-run, chromium,
# openbox): always registered; tests/requires.sh looks for them when the test
# runs and, when one is missing, ends with 77, which CTest reports as skipped.
# A test whose requirement is known missing at configure time (a library not
# found) is registered with pingfen_add_skipped_test instead.
function(pingfen_add_test_requiring name)
  cmake_parse_arguments(ARG "" "" "REQUIRES;COMMAND;PROPERTIES" ${ARGN})
  add_test(NAME ${name}
           COMMAND ${PROJECT_SOURCE_DIR}/tests/requires.sh ${ARG_REQUIRES} -- ${ARG_COMMAND})
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77 ${ARG_PROPERTIES})
endfunction()

# pingfen_add_skipped_test(NAME REASON [<test properties>...]): the test
# cannot be built here; it is reported as skipped, with the reason.
function(pingfen_add_skipped_test name reason)
  add_test(NAME ${name} COMMAND /bin/sh -c "echo \"skipped: $1\" >&2; exit 77" skip "${reason}")
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77 ${ARGN})
endfunction()

# The command prefix of a test on a virtual X display (REQUIRES xvfb-run).
set(PINGFEN_XVFB_RUN xvfb-run -a -s "-screen 0 1280x800x24")

# ---- installation ----------------------------------------------------------
# The package installs the program folder (the module, the graders it ships,
# the players) read-only, with layout.ini saying where an installed copy keeps
# its settings (the settings folder: pingfen.ini, torvex.mdb, sysdata) and
# what its runs write (the state folder); runtime/program_files.h decides by it.
# The user-facing commands are on the PATH.
set(PINGFEN_PROGRAM_DIR "opt/pingfen/bin" CACHE STRING "Program folder, below the install prefix")
set(PINGFEN_TOOLS_DIR "usr/bin" CACHE STRING "Folder of the command-line tools, below the prefix")
set(PINGFEN_SETTINGS_DIR "etc/pingfen" CACHE STRING
    "Settings folder of an installed copy, below the prefix (pingfen.ini, torvex.mdb, sysdata)")
set(PINGFEN_STATE_DIR "var/lib/pingfen" CACHE STRING
    "State folder of an installed copy, below the prefix (logs, locks, exchange files)")

# Registers an executable for installation: PROGRAM for the program folder
# (the module and what runs beside it), TOOL for the PATH. Every program that
# ships is registered here, once, next to the add_executable that makes it.
function(pingfen_install_program target)
  cmake_parse_arguments(ARG "PROGRAM;TOOL" "" "" ${ARGN})
  if(ARG_PROGRAM)
    install(TARGETS ${target} RUNTIME DESTINATION ${PINGFEN_PROGRAM_DIR} COMPONENT pingfen)
  elseif(ARG_TOOL)
    install(TARGETS ${target} RUNTIME DESTINATION ${PINGFEN_TOOLS_DIR} COMPONENT pingfen)
  else()
    message(FATAL_ERROR "pingfen_install_program(${target}): say PROGRAM or TOOL")
  endif()
endfunction()

# pingfen_link_on_path(NAME): a link /usr/bin/NAME to the program folder's
# NAME, for a program that must run from the program folder (it finds its
# settings and graders there through /proc/self/exe, the link resolved).
function(pingfen_link_on_path name)
  set(link ${CMAKE_BINARY_DIR}/package/on-path/${name})
  file(RELATIVE_PATH target /${PINGFEN_TOOLS_DIR} /${PINGFEN_PROGRAM_DIR}/${name})
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/package/on-path)
  file(CREATE_LINK ${target} ${link} SYMBOLIC)
  install(FILES ${link} DESTINATION ${PINGFEN_TOOLS_DIR} COMPONENT pingfen)
endfunction()
