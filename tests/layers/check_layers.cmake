# check_layers.cmake — every include runs down the layers, never up.
#
#   cmake -DROOT=<source tree> -P check_layers.cmake    checks the tree, one line per fault
#   cmake -DSELF_TEST=<scratch folder> -P check_layers.cmake
#                                   plants an upward include in a scratch tree and expects
#                                   the check to find it and only it
#
# The layers from the bottom up; a folder may include its own files and those of the
# layers below it, never a layer beside or above it (the README's "How it is put together"
# says the same in words). An include names its layer by its first folder ("draw/...",
# <platform/...>, or a relative path that leads there); a bare name is the including
# file's own folder or the system's.
cmake_minimum_required(VERSION 3.25)

set(kLayers "platform" "audio|content" "draw" "scenes" "frame" "app")

# The rank of a top folder (-1: not a layer).
function(layer_rank folder out)
  set(rank 0)
  foreach(layer IN LISTS kLayers)
    string(REPLACE "|" ";" members "${layer}")
    if(folder IN_LIST members)
      set(${out} ${rank} PARENT_SCOPE)
      return()
    endif()
    math(EXPR rank "${rank} + 1")
  endforeach()
  set(${out} -1 PARENT_SCOPE)
endfunction()

# The top folder an include leads to, or "" for a bare name.
function(included_folder root file include out)
  if(include MATCHES "^\\.\\.?/")
    get_filename_component(dir "${file}" DIRECTORY)
    get_filename_component(target "${dir}/${include}" ABSOLUTE)
    file(RELATIVE_PATH include "${root}" "${target}")
  endif()
  if(include MATCHES "^([^/]+)/")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# Every upward or sideways include under root, as "file:line: reason" lines.
function(upward_includes root out)
  set(faults "")
  foreach(layer IN LISTS kLayers)
    string(REPLACE "|" ";" members "${layer}")
    foreach(folder IN LISTS members)
      layer_rank(${folder} own)
      file(GLOB_RECURSE sources "${root}/${folder}/*.h" "${root}/${folder}/*.cpp")
      foreach(file IN LISTS sources)
        file(STRINGS "${file}" lines)
        set(number 0)
        foreach(line IN LISTS lines)
          math(EXPR number "${number} + 1")
          if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
            continue()
          endif()
          set(include "${CMAKE_MATCH_1}")
          included_folder("${root}" "${file}" "${include}" target)
          layer_rank("${target}" rank)
          if(rank LESS 0 OR target STREQUAL folder OR rank LESS own)
            continue()
          endif()
          file(RELATIVE_PATH shown "${root}" "${file}")
          if(rank EQUAL own)
            set(why "beside ${folder}/, which may not use it")
          else()
            set(why "a layer above ${folder}/")
          endif()
          list(APPEND faults "${shown}:${number}: includes ${include}: ${target}/ is ${why}")
        endforeach()
      endforeach()
    endforeach()
  endforeach()
  set(${out} "${faults}" PARENT_SCOPE)
endfunction()

if(SELF_TEST)
  file(REMOVE_RECURSE "${SELF_TEST}")
  file(WRITE "${SELF_TEST}/draw/good.h" "#include \"content/resources.h\"\n#include <platform/report.h>\n")
  file(WRITE "${SELF_TEST}/scenes/good.cpp" "#include \"draw/good.h\"\n#include \"scene_local.h\"\n")
  file(WRITE "${SELF_TEST}/content/bad.cpp" "// content\n#include \"../scenes/good.cpp\"\n")
  file(WRITE "${SELF_TEST}/platform/bad.h" "#pragma once\n#include \"audio/soundtrack.h\"\n")
  upward_includes("${SELF_TEST}" faults)
  set(expected "content/bad.cpp:2: includes ../scenes/good.cpp: scenes/ is a layer above content/"
               "platform/bad.h:2: includes audio/soundtrack.h: audio/ is a layer above platform/")
  list(SORT faults)
  if(NOT faults STREQUAL expected)
    message(FATAL_ERROR "the check found:\n${faults}\ninstead of:\n${expected}")
  endif()
  message(STATUS "the check finds the planted upward includes and nothing else")
  return()
endif()

upward_includes("${ROOT}" faults)
if(faults)
  foreach(fault IN LISTS faults)
    message(NOTICE "${fault}")
  endforeach()
  list(LENGTH faults count)
  message(FATAL_ERROR "${count} include(s) run up the layers")
endif()
message(STATUS "every include runs down the layers")
