# Installing makes a program folder (the install prefix), laid out as the build's bin/ is:
#   zepralon-yedekleme            the program; its folder is the program folder
#   <folder>/<helper>             each helper program in its folder, where the engine looks for it
#   Settings/KORVANIS.FDB         the delivered database, copied only when the data folder holds none
# The delivered file stays a build artefact: no install replaces a database that is there (the user's
# data), and the program folder gets no Template/ copy of it, so the program opens only its own.
#
#   cmake --install <build folder> [--prefix <program folder>]
# Without --prefix the program folder is run/ in the working copy (what scripts/run installs and starts).

if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX "${PROJECT_SOURCE_DIR}/run" CACHE PATH "The program folder that installing makes" FORCE)
endif()

if(TARGET zepralon-yedekleme)
  install(TARGETS zepralon-yedekleme RUNTIME DESTINATION .)
endif()

# The helper programs keep the folder below bin/ that the build gives them.
get_property(_helpers GLOBAL PROPERTY QO_HELPER_PROGRAMS)
foreach(_helper IN LISTS _helpers)
  get_target_property(_helper_folder ${_helper} QO_HELPER_FOLDER)
  install(TARGETS ${_helper} RUNTIME DESTINATION ${_helper_folder})
endforeach()

# The office bridge (a script) into officebridge/, where the spreadsheet component looks for it.
get_property(_officebridge GLOBAL PROPERTY QO_OFFICEBRIDGE_SCRIPT)
install(PROGRAMS ${_officebridge} DESTINATION officebridge)

# The delivered database: written under a temporary name, made private (0600) and renamed into place
# without replacing, so neither a failed copy nor a database that appeared meanwhile is ever overwritten.
get_target_property(_delivered korvanis_database DATABASE_FILE)
install(CODE "set(_delivered \"${_delivered}\")")
install(CODE [[
  set(_data "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/Settings")
  set(_database "${_data}/KORVANIS.FDB")
  if(EXISTS "${_database}" OR IS_SYMLINK "${_database}")
    message(STATUS "Keeping: ${_database} (the database in use is never replaced)")
  else()
    message(STATUS "Installing: ${_database} (the delivered database)")
    file(MAKE_DIRECTORY "${_data}")
    string(RANDOM LENGTH 8 _suffix)
    set(_temporary "${_database}.${_suffix}.tmp")
    file(COPY_FILE "${_delivered}" "${_temporary}")
    file(CHMOD "${_temporary}" PERMISSIONS OWNER_READ OWNER_WRITE)
    file(RENAME "${_temporary}" "${_database}" RESULT _renamed NO_REPLACE)
    # Without replacing, the rename links the new name (the temporary one may stay): remove it.
    file(REMOVE "${_temporary}")
    if(NOT _renamed EQUAL 0)
      message(STATUS "Keeping: ${_database} (it appeared while installing)")
    endif()
  endif()
]])
