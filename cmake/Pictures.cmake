# Pictures drawn for this project as SVG files, rendered at build time (rsvg-convert, package librsvg2-bin)
# into PNG files of the sizes the program shows them at, which become Qt resources of a target.
#
#   qo_add_pictures(<target> PREFIX <resource prefix> SIZES <pixels>... PICTURES <folder/name.svg>...)
#
# Each picture (relative to the target's source folder) becomes the resource "<prefix>/<name><pixels>.png"
# for every size, e.g. images/help_png.svg at 16 and 32 gives ":/qolib/controls/help_png16.png" and
# ":/qolib/controls/help_png32.png".
find_program(QO_RSVG_CONVERT rsvg-convert REQUIRED)

function(qo_add_pictures target)
  cmake_parse_arguments(ARG "" "PREFIX" "SIZES;PICTURES" ${ARGN})
  set(_folder ${CMAKE_CURRENT_BINARY_DIR}/pictures)
  set(_rendered "")
  foreach(_svg IN LISTS ARG_PICTURES)
    get_filename_component(_name ${_svg} NAME_WE)
    foreach(_size IN LISTS ARG_SIZES)
      set(_png ${_folder}/${_name}${_size}.png)
      add_custom_command(OUTPUT ${_png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${_folder}
        COMMAND ${QO_RSVG_CONVERT} -w ${_size} -h ${_size} -o ${_png} ${CMAKE_CURRENT_SOURCE_DIR}/${_svg}
        DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${_svg}
        COMMENT "Rendering ${_svg} at ${_size} pixels"
        VERBATIM)
      list(APPEND _rendered ${_png})
    endforeach()
  endforeach()
  qt_add_resources(${target} ${target}_pictures PREFIX ${ARG_PREFIX} BASE ${_folder} FILES ${_rendered})
endfunction()
