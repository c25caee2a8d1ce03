# Creates a Firebird database file from a DDL script with isql-fb, at build time:
#   cmake -DISQL=<isql-fb> -DSCRIPT=<ddl.sql> -DOUTPUT=<file.fdb> -P CreateFirebirdDatabase.cmake
# The script names its file as @DATABASE@ (replaced by OUTPUT, quotes doubled). The file is made under a
# temporary name and renamed into place, so a failed step never leaves a half-made database behind.
#
# The embedded engine keeps its lock files in FIREBIRD_LOCK. When the variable is not set, it points at a
# private per-user folder (mode 0700), as the program itself does: once root has used the engine, its
# default folder /tmp/firebird refuses every other user.

foreach(var ISQL SCRIPT OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "CreateFirebirdDatabase: ${var} is not set")
  endif()
endforeach()

if(NOT DEFINED ENV{FIREBIRD_LOCK})
  if(DEFINED ENV{XDG_RUNTIME_DIR} AND IS_DIRECTORY "$ENV{XDG_RUNTIME_DIR}")
    set(lock "$ENV{XDG_RUNTIME_DIR}/firebird")
  else()
    execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    set(lock "/tmp/firebird-${uid}")
  endif()
  if(IS_SYMLINK "${lock}")
    message(FATAL_ERROR "The Firebird lock folder ${lock} is a symbolic link")
  endif()
  file(MAKE_DIRECTORY "${lock}")
  execute_process(COMMAND id -u OUTPUT_VARIABLE me OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND stat -c %u "${lock}" OUTPUT_VARIABLE owner OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
  if(NOT owner STREQUAL me)
    message(FATAL_ERROR "The Firebird lock folder ${lock} is not a folder of this user")
  endif()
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
if(NOT rc EQUAL 0 OR NOT EXISTS "${temp}")
  file(REMOVE "${temp}")
  message(FATAL_ERROR "isql-fb could not create ${OUTPUT} from ${SCRIPT} (${rc}):\n${out}${err}")
endif()
file(RENAME "${temp}" "${OUTPUT}")
