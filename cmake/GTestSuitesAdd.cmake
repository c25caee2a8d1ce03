# Run by ctest (see GTestSuites.cmake): lists the tests of a GoogleTest executable and writes the ctest
# commands that register them, one test per suite or, with EACH, one per test.

function(_qo_gtest_quote out value)
  set(_equals "=")
  while(value MATCHES "\\]${_equals}\\]")
    string(APPEND _equals "=")
  endwhile()
  set(${out} "[${_equals}[${value}]${_equals}]" PARENT_SCOPE)
endfunction()

# tests/suite-costs.txt gives the suites that take longest their seconds on a machine of two cores ("seconds
# name" per line): ctest starts the costliest first, so that a long suite does not begin near the end and run on
# alone. Any other suite costs its number of tests. A stale figure only changes the order.
set(_QO_SUITE_COSTS_FILE ${CMAKE_CURRENT_LIST_DIR}/../tests/suite-costs.txt)

function(qo_gtest_suites_write)
  cmake_parse_arguments(ARG "" "EXECUTABLE;WORKING_DIRECTORY;OUTPUT;EACH;SLOWDOWN" "OWN_PROCESS;LABELS;ENVIRONMENT" ${ARGN})
  execute_process(COMMAND "${ARG_EXECUTABLE}" --gtest_list_tests
                  WORKING_DIRECTORY "${ARG_WORKING_DIRECTORY}"
                  TIMEOUT 300
                  OUTPUT_VARIABLE _output
                  ERROR_VARIABLE _error
                  RESULT_VARIABLE _result)
  if(NOT _result EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${ARG_EXECUTABLE} failed (${_result}):\n${_output}\n${_error}")
  endif()

  # Only the lines of suites ("Suite." or "Prefix/Suite.", maybe "# TypeParam = ...") and of tests
  # ("  Test" or "  Test/0", maybe "# GetParam() = ...") count; a printed parameter may hold anything.
  string(REPLACE ";" "," _output "${_output}")
  string(REPLACE "[" "(" _output "${_output}")
  string(REPLACE "]" ")" _output "${_output}")
  string(REPLACE "\n" ";" _lines "${_output}")
  set(_suites "")
  set(_suite "")
  foreach(_line IN LISTS _lines)
    if(_line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( +#.*)?$")
      set(_suite "${CMAKE_MATCH_1}")
      list(APPEND _suites "${_suite}")
      set(_tests_${_suite} "")
    elseif(NOT _suite STREQUAL "" AND _line MATCHES "^  ([A-Za-z_0-9][A-Za-z0-9_/]*)( +#.*)?$")
      list(APPEND _tests_${_suite} "${CMAKE_MATCH_1}")
    endif()
  endforeach()

  _qo_gtest_quote(_directory "${ARG_WORKING_DIRECTORY}")
  set(_common "WORKING_DIRECTORY ${_directory}")
  if(ARG_LABELS)
    _qo_gtest_quote(_labels "${ARG_LABELS}")
    string(APPEND _common " LABELS ${_labels}")
  endif()
  if(ARG_ENVIRONMENT)
    _qo_gtest_quote(_environment "${ARG_ENVIRONMENT}")
    string(APPEND _common " ENVIRONMENT ${_environment}")
  endif()
  _qo_gtest_quote(_executable "${ARG_EXECUTABLE}")
  if(EXISTS "${_QO_SUITE_COSTS_FILE}")
    file(STRINGS "${_QO_SUITE_COSTS_FILE}" _cost_lines REGEX "^[0-9]+ ")
    foreach(_line IN LISTS _cost_lines)
      if(_line MATCHES "^([0-9]+) (.+)$")
        set(_cost_of_${CMAKE_MATCH_2} ${CMAKE_MATCH_1})
      endif()
    endforeach()
  endif()

  set(_script "")
  foreach(_suite IN LISTS _suites)
    set(_left_out "")
    set(_count 0)
    foreach(_test IN LISTS _tests_${_suite})
      set(_name "${_suite}.${_test}")
      list(FIND ARG_OWN_PROCESS "${_name}" _own)
      if(ARG_EACH OR NOT _own EQUAL -1)
        _qo_gtest_quote(_quoted "${_name}")
        string(APPEND _script
               "add_test(${_quoted} ${_executable} --gtest_filter=${_name})\n"
               "set_tests_properties(${_quoted} PROPERTIES ${_common} TIMEOUT 120"
               " SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==])\n")
        string(APPEND _left_out ":${_name}")
      else()
        math(EXPR _count "${_count} + 1")
      endif()
    endforeach()
    if(_count EQUAL 0)
      continue()
    endif()
    # A skipped test does not mark its suite as skipped: the suite's other tests ran, and a failure among
    # them must still fail it. gtest names the skipped ones in the output; on CI a skip fails its test unless it
    # says that a component no machine here can run is not there (tests/fixtures/TestMain.cpp), so a suite
    # cannot pass by skipping.
    math(EXPR _timeout "120 + 60 * (${_count} - 1)")
    set(_filter "${_suite}.*")
    if(_left_out)
      string(APPEND _filter ":-${_left_out}")
      string(REPLACE ":-:" ":-" _filter "${_filter}")
    endif()
    _qo_gtest_quote(_quoted "${_suite}")
    set(_cost ${_count})
    if(DEFINED _cost_of_${_suite})
      set(_cost ${_cost_of_${_suite}})
      # A suite whose few tests take long each (a sweep over hundreds of operations) gets ten times its measured
      # seconds: a loaded machine (CI runs as many suites as it has cores, or twice as many) stretches it well
      # past what its count of tests allows. The seconds are the plain lane's: SLOWDOWN (3 in the sanitizer
      # lane, whose suites take two to five times as long) multiplies them.
      if(NOT ARG_SLOWDOWN)
        set(ARG_SLOWDOWN 1)
      endif()
      math(EXPR _by_cost "${_cost} * 10 * ${ARG_SLOWDOWN}")
      if(_by_cost GREATER _timeout)
        set(_timeout ${_by_cost})
      endif()
    endif()
    if(_timeout GREATER 1200)
      set(_timeout 1200)
    endif()
    string(APPEND _script
           "add_test(${_quoted} ${_executable} [==[--gtest_filter=${_filter}]==])\n"
           "set_tests_properties(${_quoted} PROPERTIES ${_common} TIMEOUT ${_timeout} COST ${_cost})\n")
  endforeach()
  file(WRITE "${ARG_OUTPUT}" "${_script}")
endfunction()
