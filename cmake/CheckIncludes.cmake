# cmake -DMODE=<module|globals> ... -P CheckIncludes.cmake
#
# MODE=module: the units of a Windows module (SOURCES, a list) and the
#   headers they reach with quoted includes see only the Windows headers and
#   the DOS runtime of the layer, whatever path the include takes: an include
#   that names, from the unit's folder or from one of the module's include
#   folders (INCLUDES), a file of the layer outside win16/include and
#   win16/crt/include, or a file of the book's program (host/), is refused.
#   The files read go to DEPFILE, and STAMP is touched when all is well.
# MODE=globals: no file of FILES includes the module's own header
#   (quorvel.h): the programs, the resource script and the tests that are
#   not the module's unit tests see the module's ids, texts and index
#   format, not its globals.
#
# ROOT is the source tree.  A refusal names the file and line.
cmake_minimum_required(VERSION 3.25)

file(REAL_PATH "${ROOT}" root)

# An include's name and the line it is on, for each include of `file`.
function(includes_of file out_names out_lines)
  file(STRINGS "${file}" lines)
  set(names "")
  set(numbers "")
  set(n 0)
  foreach(line IN LISTS lines)
    math(EXPR n "${n} + 1")
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">]")
      list(APPEND names "${CMAKE_MATCH_1}")
      list(APPEND numbers "${n}")
    endif()
  endforeach()
  set(${out_names} "${names}" PARENT_SCOPE)
  set(${out_lines} "${numbers}" PARENT_SCOPE)
endfunction()

# Whether a real path lies within the folder `dir` of the source tree.
function(within path dir out)
  string(FIND "${path}/" "${root}/${dir}/" at)
  if(at EQUAL 0)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# Prints each refusal on a line of its own, as a compiler does, and fails.
function(report refusals_var)
  if(${refusals_var})
    foreach(r IN LISTS ${refusals_var})
      execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${r}")
    endforeach()
    list(LENGTH ${refusals_var} n)
    message(FATAL_ERROR "${n} include(s) refused")
  endif()
endfunction()

if(MODE STREQUAL "module")
  set(queue ${SOURCES})
  set(seen "")
  set(refusals "")
  while(queue)
    list(POP_FRONT queue file)
    file(REAL_PATH "${file}" file)
    if(file IN_LIST seen)
      continue()
    endif()
    list(APPEND seen "${file}")
    get_filename_component(dir "${file}" DIRECTORY)
    includes_of("${file}" names numbers)
    foreach(name line IN ZIP_LISTS names numbers)
      foreach(base IN ITEMS "${dir}" ${INCLUDES})
        if(IS_ABSOLUTE "${name}")
          set(candidate "${name}")
        else()
          set(candidate "${base}/${name}")
        endif()
        if(NOT EXISTS "${candidate}" OR IS_DIRECTORY "${candidate}")
          continue()
        endif()
        file(REAL_PATH "${candidate}" found)
        within("${found}" win16 in_layer)
        within("${found}" win16/include in_windows)
        within("${found}" win16/crt/include in_runtime)
        within("${found}" host in_host)
        if((in_layer AND NOT in_windows AND NOT in_runtime) OR in_host)
          file(RELATIVE_PATH shown "${root}" "${found}")
          list(APPEND refusals
            "${file}:${line}: a module unit includes ${shown}: a module sees only the layer's Windows headers (win16/include) and its DOS runtime (win16/crt/include)")
        elseif(NOT in_layer)
          # The module's own headers are read too, for what they include.
          list(APPEND queue "${found}")
        endif()
        break()
      endforeach()
    endforeach()
  endwhile()
  if(DEPFILE)
    list(JOIN seen " \\\n  " deps)
    file(WRITE "${DEPFILE}" "${STAMP}: \\\n  ${deps}\n")
  endif()
  report(refusals)
  if(STAMP)
    file(TOUCH "${STAMP}")
  endif()
elseif(MODE STREQUAL "globals")
  set(refusals "")
  foreach(file IN LISTS FILES)
    includes_of("${file}" names numbers)
    foreach(name line IN ZIP_LISTS names numbers)
      get_filename_component(base "${name}" NAME)
      if(base STREQUAL "quorvel.h")
        file(RELATIVE_PATH shown "${root}" "${file}")
        list(APPEND refusals
          "${shown}:${line}: includes quorvel.h, the module's globals: include quorvel_res.h (ids and texts) or index_format.h (the index files' names, records and limits)")
      endif()
    endforeach()
  endforeach()
  report(refusals)
  message(STATUS "no file includes the module's globals")
else()
  message(FATAL_ERROR "MODE must be module or globals")
endif()
