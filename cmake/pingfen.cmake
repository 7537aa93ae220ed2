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
    gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "PINGFEN_TEST_BIN=${CMAKE_BINARY_DIR}")
  endif()
endfunction()

# ---- installation ----------------------------------------------------------
# The package installs the program folder (the module, the graders it ships
# and its settings file) as the exam shell expects it, with the shared setup
# folder "sysdata" beside it, and the tools on the PATH.
set(PINGFEN_PROGRAM_DIR "opt/pingfen/bin" CACHE STRING
    "Program folder, below the install prefix (the setup folder sysdata sits beside it)")
set(PINGFEN_TOOLS_DIR "usr/bin" CACHE STRING "Folder of the command-line tools, below the prefix")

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
