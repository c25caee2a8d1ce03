# Creates a Firebird database file from a DDL script with isql-fb, at build time:
#   cmake -DISQL=<isql-fb> -DSCRIPT=<ddl.sql> -DOUTPUT=<file.fdb> -P CreateFirebirdDatabase.cmake
# The script names its file as @DATABASE@ (replaced by OUTPUT, quotes doubled). The file is made under a
# temporary name and renamed into place, so a failed step never leaves a half-made database behind.
#
# The embedded engine keeps its lock files in the folder FIREBIRD_LOCK names. When the variable is not set,
# the step gives the engine a fresh private folder beside the output and removes it afterwards: nothing stays
# in the system's temporary folder, and the engine's shared default /tmp/firebird is never used (once root
# has used it, it refuses every other user).

foreach(var ISQL SCRIPT OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "CreateFirebirdDatabase: ${var} is not set")
  endif()
endforeach()

set(lock "")
if(NOT DEFINED ENV{FIREBIRD_LOCK})
  set(lock "${OUTPUT}.lock")
  file(REMOVE_RECURSE "${lock}")
  file(MAKE_DIRECTORY "${lock}")
  file(CHMOD "${lock}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  set(ENV{FIREBIRD_LOCK} "${lock}")
endif()

set(temp "${OUTPUT}.tmp")
set(driver "${OUTPUT}.sql")
file(REMOVE "${temp}" "${driver}")
get_filename_component(folder "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")

file(READ "${SCRIPT}" ddl)
string(REPLACE "'" "''" quoted "${temp}")
string(REPLACE "@DATABASE@" "${quoted}" ddl "${ddl}")
file(WRITE "${driver}" "${ddl}")

execute_process(COMMAND "${ISQL}" -q -b -i "${driver}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE "${driver}")
if(lock)
  file(REMOVE_RECURSE "${lock}")
endif()
if(NOT rc EQUAL 0 OR NOT EXISTS "${temp}")
  file(REMOVE "${temp}")
  message(FATAL_ERROR "isql-fb could not create ${OUTPUT} from ${SCRIPT} (${rc}):\n${out}${err}")
endif()
file(RENAME "${temp}" "${OUTPUT}")
