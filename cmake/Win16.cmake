# win16_add_module(<name>
#     DEF <module definition .def>
#     [RC <resource script .rc>] [RC_DEPENDS <files the script names>...]
#     SOURCES <sources>...
#     [OUTPUT_DIR <folder>]          # default: the build tree's module folder
#     [LINK <libraries>...])
#
# Builds a Windows module as a loadable shared object <name>.so (the loader
# looks a module up by its module name in lower case, so <name> must be
# that).  windres compiles the .rc, with the Windows headers that the
# module's sources see, to a .res, as it does for the Windows build; the
# layer's resource compiler turns the .def and the .res into the image
# (win16/image.h) that the loader reads; the .def is the one source of the
# export table.  The module's sources see the Windows headers and the DOS C
# runtime's <stdio.h> and <stdlib.h> instead of the system's, and none of the
# layer's embedding interface; only the image, which the loader reads, is built
# with those.
find_program(QUORVEL_WINDRES NAMES x86_64-w64-mingw32-windres REQUIRED)

function(win16_add_module name)
  cmake_parse_arguments(M "" "DEF;RC;OUTPUT_DIR" "SOURCES;LINK;RC_DEPENDS" ${ARGN})
  if(NOT M_DEF)
    message(FATAL_ERROR "win16_add_module(${name}): DEF is required")
  endif()
  if(NOT M_OUTPUT_DIR)
    set(M_OUTPUT_DIR ${QUORVEL_MODULE_DIR})
  endif()
  get_filename_component(def ${M_DEF} ABSOLUTE)
  set(image ${CMAKE_CURRENT_BINARY_DIR}/${name}_image.cpp)
  set(args --def ${def} -o ${image})
  set(deps ${def})
  if(M_RC)
    get_filename_component(rc ${M_RC} ABSOLUTE)
    get_filename_component(rc_dir ${rc} DIRECTORY)
    set(res ${CMAKE_CURRENT_BINARY_DIR}/${name}.res)
    set(rc_deps ${rc} ${PROJECT_SOURCE_DIR}/win16/include/windows.h)
    foreach(f ${M_RC_DEPENDS})
      get_filename_component(f ${f} ABSOLUTE)
      list(APPEND rc_deps ${f})
    endforeach()
    # The script's own folder holds the files that it names.
    add_custom_command(OUTPUT ${res}
      COMMAND ${QUORVEL_WINDRES} -I ${PROJECT_SOURCE_DIR}/win16/include
        -I ${PROJECT_SOURCE_DIR}/win16/crt/include -I ${rc_dir} -O res -o ${res} ${rc}
      DEPENDS ${rc_deps}
      COMMENT "Compiling the resource script of ${name}"
      VERBATIM)
    list(APPEND args --res ${res})
    list(APPEND deps ${res})
  endif()
  add_custom_command(OUTPUT ${image}
    COMMAND win16rc ${args}
    DEPENDS win16rc ${deps}
    COMMENT "Making the image of ${name}"
    VERBATIM)
  # The build refuses a unit that reaches the layer's own headers or the
  # book's by a path of its own ("../win16/kernel/caller.h"): the include
  # folders alone would not stop it.
  set(units "")
  set(unit_targets "")
  foreach(s ${M_SOURCES})
    if(s MATCHES "^\\$<TARGET_OBJECTS:([^>]+)>$")
      list(APPEND unit_targets ${CMAKE_MATCH_1})
    else()
      get_filename_component(s ${s} ABSOLUTE)
      list(APPEND units ${s})
    endif()
  endforeach()
  foreach(l ${M_LINK})
    if(TARGET ${l})
      get_target_property(type ${l} TYPE)
      if(type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "OBJECT_LIBRARY")
        list(APPEND unit_targets ${l})
      endif()
    endif()
  endforeach()
  foreach(t ${unit_targets})
    get_target_property(t_sources ${t} SOURCES)
    get_target_property(t_dir ${t} SOURCE_DIR)
    foreach(s ${t_sources})
      get_filename_component(s ${s} ABSOLUTE BASE_DIR ${t_dir})
      list(APPEND units ${s})
    endforeach()
  endforeach()
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}_includes.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DMODE=module -DROOT=${PROJECT_SOURCE_DIR}
      "-DSOURCES=${units}"
      "-DINCLUDES=${PROJECT_SOURCE_DIR}/win16/include;${PROJECT_SOURCE_DIR}/win16/crt/include"
      -DSTAMP=${stamp} -DDEPFILE=${stamp}.d -P ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake ${units}
    DEPFILE ${stamp}.d
    COMMENT "Checking what the units of ${name} include"
    VERBATIM)
  add_library(${name} MODULE ${M_SOURCES} ${image} ${stamp})
  set_source_files_properties(${image} PROPERTIES
    INCLUDE_DIRECTORIES ${PROJECT_SOURCE_DIR}/win16/embedding/include)
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY ${M_OUTPUT_DIR}
    BUILD_RPATH "${QUORVEL_MODULE_DIR}"
    INSTALL_RPATH "$ORIGIN")
  target_include_directories(${name} BEFORE PRIVATE ${PROJECT_SOURCE_DIR}/win16/crt/include)
  # The start-up's stub is exported but never called, so the whole of the
  # start-up goes in, not only what the module's code refers to.
  target_link_libraries(${name} PRIVATE win16_api "$<LINK_LIBRARY:WHOLE_ARCHIVE,win16_crt0>" ${M_LINK})
endfunction()
