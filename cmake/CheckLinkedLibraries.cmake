# cmake -DBINARY=<executable> -DFORBIDDEN=<regex> -P CheckLinkedLibraries.cmake
# Fails when the executable loads a shared library whose name matches FORBIDDEN (as ldd lists them).
find_program(LDD ldd REQUIRED)
execute_process(COMMAND ${LDD} ${BINARY} OUTPUT_VARIABLE _libraries ERROR_VARIABLE _error RESULT_VARIABLE _result)
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "ldd ${BINARY} failed: ${_error}")
endif()
string(REGEX MATCHALL "[^\n]*(${FORBIDDEN})[^\n]*" _found "${_libraries}")
if(_found)
  string(REPLACE ";" "\n" _found "${_found}")
  message(FATAL_ERROR "${BINARY} links libraries it must not:\n${_found}")
endif()
message(STATUS "${BINARY} links none of: ${FORBIDDEN}")
