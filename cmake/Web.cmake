# The browser's build (preset `web`, Debian's emscripten): the layer with its
# headless front end, the module, the viewer and the session player, as one
# WebAssembly program that the page (web/) runs.  The modules are linked into
# the program, each with a table of its symbols (win16/web/linked.h) that the
# loader opens in place of a shared object.  The tools that run at build time
# (the resource compiler) come from the native build, QUORVEL_NATIVE_DIR.
set(QUORVEL_NATIVE_DIR ${PROJECT_SOURCE_DIR}/build/default CACHE PATH
  "The native build, whose win16rc makes the modules' images")
set(QUORVEL_WEB_OUTPUT ${QUORVEL_NATIVE_DIR}/share/quorvel/web CACHE PATH
  "Where the page's files go: beside the native program, where `quorvel web` finds them")
set(win16rc ${QUORVEL_NATIVE_DIR}/bin/win16rc)
if(NOT EXISTS ${win16rc})
  message(FATAL_ERROR "the web build needs the native build's win16rc (${win16rc}): "
    "build the preset `default` first")
endif()
# nlohmann-json is headers only: the system's, seen through a folder of
# their own, so that the system's C headers stay out of the build.
find_path(QUORVEL_NLOHMANN_DIR nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/json)
file(CREATE_LINK ${QUORVEL_NLOHMANN_DIR}/nlohmann ${CMAKE_BINARY_DIR}/json/nlohmann SYMBOLIC)
find_program(QUORVEL_WINDRES NAMES x86_64-w64-mingw32-windres REQUIRED NO_CMAKE_FIND_ROOT_PATH)

set(web_flags -sASYNCIFY -sDYNAMIC_EXECUTION=0)
set(CMAKE_CXX_FLAGS "${CMAKE_CXX_FLAGS} -fexceptions")
set(CMAKE_C_FLAGS "${CMAKE_C_FLAGS} -fexceptions")

# The layer, without the window and the terminal, with the raster part,
# whose glyph table the native build made from the installed fonts.
file(GLOB WIN16_SOURCES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/win16/kernel/*.cpp ${PROJECT_SOURCE_DIR}/win16/crt/*.cpp
  ${PROJECT_SOURCE_DIR}/win16/user/*.cpp ${PROJECT_SOURCE_DIR}/win16/gdi/*.cpp)
list(REMOVE_ITEM WIN16_SOURCES ${PROJECT_SOURCE_DIR}/win16/kernel/libraries.cpp)
add_library(win16 STATIC ${WIN16_SOURCES} ${PROJECT_SOURCE_DIR}/win16/web/libraries.cpp
  ${PROJECT_SOURCE_DIR}/win16/web/frontends.cpp ${PROJECT_SOURCE_DIR}/win16/web/canvas.cpp
  ${PROJECT_SOURCE_DIR}/win16/headless/frontend.cpp
  ${PROJECT_SOURCE_DIR}/win16/raster/raster.cpp ${QUORVEL_NATIVE_DIR}/win16/glyphs.cpp)
target_include_directories(win16 PUBLIC ${PROJECT_SOURCE_DIR}/win16/include
  ${PROJECT_SOURCE_DIR}/win16/embedding/include)
target_include_directories(win16 PRIVATE ${PROJECT_SOURCE_DIR}/win16/kernel
  ${PROJECT_SOURCE_DIR}/win16/raster)

# web_add_module(<name> DEF <.def> [RC <.rc>] SOURCES <sources>... [HEADER <header>]
#     [SYMBOLS <names>...] [LINK <libraries>...])
# The module as objects of the program, between two marks that tell its
# code apart, and a table of what the loader looks up by name (the .def's
# exports and imports and SYMBOLS), in a unit that sees them through the
# module's HEADER or, without one, is the module's one source itself.  The
# names that every module defines are given the module's own.
function(web_add_module name)
  cmake_parse_arguments(M "" "DEF;RC;HEADER" "SOURCES;SYMBOLS;LINK" ${ARGN})
  string(TOUPPER ${name} upper)
  set(image ${CMAKE_CURRENT_BINARY_DIR}/${name}_image.cpp)
  set(args --def ${M_DEF} -o ${image})
  set(deps ${M_DEF})
  if(M_RC)
    get_filename_component(rc_dir ${M_RC} DIRECTORY)
    set(res ${CMAKE_CURRENT_BINARY_DIR}/${name}.res)
    add_custom_command(OUTPUT ${res}
      COMMAND ${QUORVEL_WINDRES} -I ${PROJECT_SOURCE_DIR}/win16/include
        -I ${PROJECT_SOURCE_DIR}/win16/crt/include -I ${rc_dir} -O res -o ${res} ${M_RC}
      DEPENDS ${M_RC} ${PROJECT_SOURCE_DIR}/win16/include/windows.h
      VERBATIM)
    list(APPEND args --res ${res})
    list(APPEND deps ${res})
  endif()
  add_custom_command(OUTPUT ${image} COMMAND ${win16rc} ${args} DEPENDS ${deps} VERBATIM)

  # The symbols that the loader looks up: each export's routine, each
  # import's variable.
  file(STRINGS ${M_DEF} lines)
  set(section "")
  set(symbols ${M_SYMBOLS})
  foreach(line ${lines})
    if(line MATCHES "^[ \t]*(EXPORTS|IMPORTS)[ \t]*$")
      set(section ${CMAKE_MATCH_1})
    elseif(line MATCHES "^[A-Z]")
      set(section "")
    elseif(section STREQUAL "EXPORTS" AND line MATCHES "^[ \t]+([A-Za-z0-9_$]+)(=([A-Za-z0-9_$]+))?")
      if(CMAKE_MATCH_3)
        list(APPEND symbols ${CMAKE_MATCH_3})
      else()
        list(APPEND symbols ${CMAKE_MATCH_1})
      endif()
    elseif(section STREQUAL "IMPORTS" AND line MATCHES "^[ \t]+([A-Za-z0-9_$]+)=")
      list(APPEND symbols ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(unit "// Made by the web build from ${M_DEF}.\n")
  if(M_HEADER)
    set(included ${M_HEADER})
    set(compiled ${M_SOURCES})
  else()
    set(included ${M_SOURCES})
    set(compiled "")
  endif()
  foreach(s ${included} ${PROJECT_SOURCE_DIR}/win16/crt/start/crt0.cpp)
    string(APPEND unit "#include \"${s}\"\n")
  endforeach()
  string(APPEND unit "#include \"${PROJECT_SOURCE_DIR}/win16/web/linked.h\"\n"
    "static const w16_linked_symbol symbols[] = {\n")
  foreach(s ${symbols})
    string(APPEND unit "    {\"${s}\", (void *)&${s}},\n")
  endforeach()
  string(APPEND unit "};\n"
    "extern \"C\" const void *${name}_code_begin(void);\n"
    "extern \"C\" const void *${name}_code_end(void);\n"
    "static const w16_linked_module module = {\"${name}.so\", &w16_module_image, symbols,\n"
    "    sizeof symbols / sizeof symbols[0], ${name}_code_begin, ${name}_code_end};\n"
    "static const int registered = w16_add_linked_module(&module);\n")
  file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${name}_linked.cpp CONTENT "${unit}" @ONLY)
  foreach(end begin end)
    file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${name}_code_${end}.cpp CONTENT
      "#include \"${PROJECT_SOURCE_DIR}/win16/web/linked.h\"\nW16_CODE_MARK(${name}_code_${end})\n"
      @ONLY)
  endforeach()
  add_library(${name} OBJECT ${CMAKE_CURRENT_BINARY_DIR}/${name}_code_begin.cpp ${compiled}
    ${CMAKE_CURRENT_BINARY_DIR}/${name}_linked.cpp ${CMAKE_CURRENT_BINARY_DIR}/${name}_code_end.cpp
    ${image})
  set_source_files_properties(${image} PROPERTIES
    INCLUDE_DIRECTORIES ${PROJECT_SOURCE_DIR}/win16/embedding/include)
  target_include_directories(${name} BEFORE PRIVATE ${PROJECT_SOURCE_DIR}/win16/crt/include)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/win16/include)
  foreach(s w16_module_image LibMain WEP ___EXPORTEDSTUB)
    target_compile_definitions(${name} PRIVATE ${s}=${upper}_${s})
  endforeach()
  target_link_libraries(${name} PRIVATE ${M_LINK})
endfunction()

add_library(bitvue_check STATIC ${PROJECT_SOURCE_DIR}/bitvue/bvcheck.cpp)
target_include_directories(bitvue_check PUBLIC ${PROJECT_SOURCE_DIR}/bitvue
  ${PROJECT_SOURCE_DIR}/win16/include)

file(GLOB QUORVEL_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*.cpp)
web_add_module(quorvel DEF ${PROJECT_SOURCE_DIR}/res/quorvel.def RC ${PROJECT_SOURCE_DIR}/res/quorvel.rc
  SOURCES ${QUORVEL_SOURCES} HEADER ${PROJECT_SOURCE_DIR}/src/quorvel.h SYMBOLS ghGlsWnd ghGlsChldWnd)
web_add_module(bitvue DEF ${PROJECT_SOURCE_DIR}/bitvue/bitvue.def SOURCES ${PROJECT_SOURCE_DIR}/bitvue/bitvue.cpp
  LINK bitvue_check)

# The session player and the program that the page calls.  Its data starts
# at 64 KiB, as a Windows program's does: an address below is no pointer
# but a number, as MAKEINTRESOURCE gives (IS_INTRESOURCE).
set(host ${PROJECT_SOURCE_DIR}/host)
add_executable(quorvel_web
  ${host}/session/automation.cpp ${host}/session/events.cpp ${host}/session/screens.cpp
  ${host}/session/script.cpp ${host}/session/session.cpp ${host}/session/transcript.cpp
  ${host}/book/book.cpp ${host}/book/book_keys.cpp
  ${host}/tools/keywords.cpp ${host}/tools/systems.cpp ${host}/tools/title_index.cpp
  ${host}/cli/web_main.cpp)
target_include_directories(quorvel_web PRIVATE ${host}/session ${host}/book ${host}/tools
  ${PROJECT_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/json)
target_link_libraries(quorvel_web PRIVATE win16 bitvue_check
  $<TARGET_OBJECTS:quorvel> $<TARGET_OBJECTS:bitvue>)
set_target_properties(quorvel_web PROPERTIES OUTPUT_NAME quorvel SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${QUORVEL_WEB_OUTPUT})
target_link_options(quorvel_web PRIVATE ${web_flags} -Wl,--wrap=__syscall_open -sUSE_OFFSET_CONVERTER -sALLOW_MEMORY_GROWTH -sGLOBAL_BASE=65536 -O1
  -sMODULARIZE -sEXPORT_NAME=QuorvelModule -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sASYNCIFY_STACK_SIZE=65536
  -sEXPORTED_RUNTIME_METHODS=ccall,FS,HEAPU8 -sFORCE_FILESYSTEM -fexceptions
  -sEXPORTED_FUNCTIONS=_main,_quorvel_play,_quorvel_book,_quorvel_transcript,_quorvel_transcript_size)

# The page's own files beside the program.
set(page_files "")
foreach(f index.html page.js page.css favicon.ico)
  add_custom_command(OUTPUT ${QUORVEL_WEB_OUTPUT}/${f}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/web/${f} ${QUORVEL_WEB_OUTPUT}/${f}
    DEPENDS ${PROJECT_SOURCE_DIR}/web/${f}
    VERBATIM)
  list(APPEND page_files ${QUORVEL_WEB_OUTPUT}/${f})
endforeach()
# The page as one file, its inline scripts allowed by their hashes.
find_program(QUORVEL_NODE node REQUIRED NO_CMAKE_FIND_ROOT_PATH)
add_custom_command(OUTPUT ${QUORVEL_WEB_OUTPUT}/single.html
  COMMAND ${QUORVEL_NODE} ${PROJECT_SOURCE_DIR}/web/make_single.mjs ${PROJECT_SOURCE_DIR}/web/index.html
    ${QUORVEL_WEB_OUTPUT}/quorvel.js
    ${PROJECT_SOURCE_DIR}/web/page.js ${PROJECT_SOURCE_DIR}/web/page.css ${QUORVEL_WEB_OUTPUT}/single.html
  DEPENDS quorvel_web ${PROJECT_SOURCE_DIR}/web/make_single.mjs ${PROJECT_SOURCE_DIR}/web/index.html
    ${PROJECT_SOURCE_DIR}/web/page.js
    ${PROJECT_SOURCE_DIR}/web/page.css
  VERBATIM)
list(APPEND page_files ${QUORVEL_WEB_OUTPUT}/single.html)
add_custom_target(page ALL DEPENDS ${page_files})
