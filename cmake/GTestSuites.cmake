# Registers a GoogleTest executable with ctest as one test per test suite (fixture): `Suite` runs
# `--gtest_filter=Suite.*` in one process. A process per test costs a second or more of start-up and exit in
# the sanitizer lane; a process per suite pays it once for all the suite's tests. The list of suites is read
# from the executable (`--gtest_list_tests`) when ctest runs and the executable is newer than the list, as
# gtest_discover_tests(... DISCOVERY_MODE PRE_TEST) does.
#
#   qo_gtest_suites(<target> WORKING_DIRECTORY <dir> LABELS <labels>... [ENVIRONMENT <vars>...]
#                   [OWN_PROCESS <Suite.Test>...])
#
# OWN_PROCESS names tests that change what later tests in the same process would see; each of them is
# registered alone under its full name and left out of its suite's process.
# The time-out of a suite grows with its tests: 120 s for the first, 60 s for each further one, and is at least
# ten times its seconds in tests/suite-costs.txt, at most 1200 s (a loaded machine of two cores runs some single
# tests for over a minute).
# QO_TEST_EACH=1 in ctest's environment registers every test in a process of its own instead, under its full
# name (`QO_TEST_EACH=1 ctest -R Suite.Test`), as they were before.

set(_QO_GTEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/GTestSuitesAdd.cmake)
set(_QO_GTEST_SUITE_COSTS ${PROJECT_SOURCE_DIR}/tests/suite-costs.txt)

function(qo_gtest_suites target)
  cmake_parse_arguments(ARG "" "WORKING_DIRECTORY" "LABELS;ENVIRONMENT;OWN_PROCESS" ${ARGN})
  set(_base ${CMAKE_CURRENT_BINARY_DIR}/${target})
  set(_include ${_base}_suites_include.cmake)
  string(JOIN ";" _own ${ARG_OWN_PROCESS})
  string(JOIN ";" _labels ${ARG_LABELS})
  string(JOIN ";" _environment ${ARG_ENVIRONMENT})
  # The instrumented suites run several times as long (GTestSuitesAdd.cmake stretches their time-outs).
  if(QO_SANITIZE)
    set(_slowdown 3)
  else()
    set(_slowdown 1)
  endif()
  file(GENERATE OUTPUT ${_include} CONTENT
"set(_qo_each \"\$ENV{QO_TEST_EACH}\")
if(_qo_each)
  set(_qo_list \"${_base}_each_tests.cmake\")
else()
  set(_qo_list \"${_base}_suite_tests.cmake\")
endif()
if(EXISTS \"$<TARGET_FILE:${target}>\")
  if(NOT EXISTS \"\${_qo_list}\" OR
     NOT \"\${_qo_list}\" IS_NEWER_THAN \"$<TARGET_FILE:${target}>\" OR
     NOT \"\${_qo_list}\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\" OR
     NOT \"\${_qo_list}\" IS_NEWER_THAN \"${_QO_GTEST_SUITES_SCRIPT}\" OR
     NOT \"\${_qo_list}\" IS_NEWER_THAN \"${_QO_GTEST_SUITE_COSTS}\")
    include(\"${_QO_GTEST_SUITES_SCRIPT}\")
    qo_gtest_suites_write(
      EXECUTABLE [==[$<TARGET_FILE:${target}>]==]
      WORKING_DIRECTORY [==[${ARG_WORKING_DIRECTORY}]==]
      OUTPUT \"\${_qo_list}\"
      EACH \"\${_qo_each}\"
      SLOWDOWN ${_slowdown}
      OWN_PROCESS [==[${_own}]==]
      LABELS [==[${_labels}]==]
      ENVIRONMENT [==[${_environment}]==])
  endif()
  include(\"\${_qo_list}\")
else()
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_include})
endfunction()
