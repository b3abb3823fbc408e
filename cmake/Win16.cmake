# win16_add_module(<name>
#     DEF <module definition .def>
#     [RC <resource script .rc>] [RC_DEPENDS <files the script names>...]
#     SOURCES <sources>...
#     [OUTPUT_DIR <folder>]          # default: the build tree's module folder
#     [LINK <libraries>...])
#
# Builds a Windows module as a loadable shared object <name>.so (the loader
# looks a module up by its module name in lower case, so <name> must be
# that).  The resource compiler turns the .def and the .rc into the image
# (win16/image.h) that the loader reads; the .def is the one source of the
# export table.  The module's sources see the Windows headers and the DOS C
# runtime's <stdio.h> and <stdlib.h> instead of the system's, and none of the
# layer's host interfaces; only the image, which the loader reads, is built
# with those.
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
  set(args --def ${def} -I ${PROJECT_SOURCE_DIR}/win16/include -o ${image})
  set(deps ${def})
  if(M_RC)
    get_filename_component(rc ${M_RC} ABSOLUTE)
    list(APPEND args --rc ${rc})
    list(APPEND deps ${rc})
  endif()
  foreach(f ${M_RC_DEPENDS})
    get_filename_component(f ${f} ABSOLUTE)
    list(APPEND deps ${f})
  endforeach()
  add_custom_command(OUTPUT ${image}
    COMMAND win16rc ${args}
    DEPENDS win16rc ${deps} ${PROJECT_SOURCE_DIR}/win16/include/windows.h
    COMMENT "Compiling the resources of ${name}"
    VERBATIM)
  add_library(${name} MODULE ${M_SOURCES} ${image})
  set_source_files_properties(${image} PROPERTIES
    INCLUDE_DIRECTORIES ${PROJECT_SOURCE_DIR}/win16/host/include)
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
