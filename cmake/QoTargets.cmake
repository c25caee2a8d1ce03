# Helpers that keep every folder's CMakeLists.txt short.

include(${CMAKE_CURRENT_LIST_DIR}/GTestSuites.cmake)

set(QO_WARNINGS -Wall -Wextra -Wno-unused-parameter)
# In a unity build every source is an included file, and GCC warns about each class that derives from a type
# in its file's anonymous namespace (a test fixture and its TEST_F classes), as it would in a header.
if(QO_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND QO_WARNINGS -Wno-subobject-linkage)
endif()

# qo_add_library(<target> [DEPS <targets>...] [PRIVATE_DEPS <targets>...])
# One library per folder; its sources are the folder's .cpp and .h files.
function(qo_add_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT _sources)
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${target} STATIC ${_sources})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  target_compile_options(${target} PRIVATE ${QO_WARNINGS})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# qo_add_test(<target> [DEPS <targets>...] [SOURCES <files>...] [LABEL <label>] [OWN_PROCESS <Suite.Test>...])
# One GoogleTest executable per test folder, built in that folder's build folder, registered with ctest one
# test per suite (cmake/GTestSuites.cmake) and labelled with the folder below tests/ ("platform/db",
# "qolib/core", "engine"), so that `ctest -L engine` or `ctest -L qolib` runs one area; LABEL adds one more
# label. OWN_PROCESS names tests that must not share their process with the rest of their suite.
function(qo_add_test target)
  cmake_parse_arguments(ARG "" "LABEL" "DEPS;SOURCES;OWN_PROCESS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${target} ${_sources} ${ARG_SOURCES})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  target_compile_options(${target} PRIVATE ${QO_WARNINGS})
  target_link_libraries(${target} PRIVATE qo_test_main qo_test_support ${ARG_DEPS})
  file(RELATIVE_PATH _folder ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARG_LABEL)
    set_property(DIRECTORY APPEND PROPERTY LABELS ${ARG_LABEL})
  endif()
  qo_gtest_suites(${target}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    LABELS ${_folder}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    OWN_PROCESS ${ARG_OWN_PROCESS})
endfunction()

# qo_skip_unity_for_moc_includes(<directory>)
# A source that includes its own moc output ("X.moc") compiles on its own in a unity build: moc's code for
# classes declared in a .cpp cannot share a unity source with another file's. Walks the targets of
# <directory> and of its subdirectories.
function(qo_skip_unity_for_moc_includes dir)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(_target IN LISTS _targets)
    get_target_property(_type ${_target} TYPE)
    if(NOT _type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(_files ${_target} SOURCES)
    get_target_property(_source_dir ${_target} SOURCE_DIR)
    foreach(_file IN LISTS _files)
      if(NOT _file MATCHES "\\.cpp$")
        continue()
      endif()
      if(NOT IS_ABSOLUTE ${_file})
        set(_file ${_source_dir}/${_file})
      endif()
      if(NOT EXISTS ${_file})
        continue()
      endif()
      file(STRINGS ${_file} _moc_includes REGEX "^#include \"[^\"]*\\.moc\"")
      if(_moc_includes)
        set_source_files_properties(${_file} TARGET_DIRECTORY ${_target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endforeach()
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_subdir IN LISTS _subdirs)
    qo_skip_unity_for_moc_includes(${_subdir})
  endforeach()
endfunction()

# qo_target_paths(<target> NAME VALUE [NAME VALUE ...])
# Absolute paths that the sources of a test program or benchmark use (files of the source tree, programs of the
# build), each as NAME: a `const char[]` defined in a source generated for the target, never a definition on the
# compile commands. A compiler cache keys an object on its command, so with the paths there no object of these
# targets would serve another checkout (a new clone of the same commit compiled them all again). VALUE may hold
# generator expressions. NAME stands where a `const char*` may (QString::fromUtf8(NAME)), not in a literal.
function(qo_target_paths target)
  set(_declarations "")
  set(_definitions "")
  set(_arguments ${ARGN})
  while(_arguments)
    list(POP_FRONT _arguments _name _value)
    string(APPEND _declarations "extern const char qo_path_${_name}[];\n")
    # Weak: a fixture library and the program that links it may both name the same path.
    string(APPEND _definitions "[[gnu::weak]] extern const char qo_path_${_name}[] = R\"qo_path(${_value})qo_path\";\n")
    target_compile_definitions(${target} PRIVATE ${_name}=qo_path_${_name})
  endwhile()
  set(_header ${CMAKE_CURRENT_BINARY_DIR}/${target}_paths.h)
  set(_source ${CMAKE_CURRENT_BINARY_DIR}/${target}_paths.cpp)
  file(GENERATE OUTPUT ${_header} CONTENT "// Generated by qo_target_paths: the paths of ${target}.\n#pragma once\n${_declarations}")
  file(GENERATE OUTPUT ${_source} CONTENT "// Generated by qo_target_paths: the paths of ${target}.\n${_definitions}")
  target_sources(${target} PRIVATE ${_source})
  set_source_files_properties(${_source} PROPERTIES GENERATED ON SKIP_UNITY_BUILD_INCLUSION ON)
  target_compile_options(${target} PRIVATE "SHELL:-include ${_header}")
endfunction()
