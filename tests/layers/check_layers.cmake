# check_layers.cmake — every include runs down the layers, never up.
#
#   cmake -DROOT=<source tree> -P check_layers.cmake    checks the tree, one line per fault
#   cmake -DSELF_TEST=<scratch folder> -P check_layers.cmake
#                                   plants upward and sideways includes in a scratch tree
#                                   and expects the check to find them and only them
#
# The tree's layers from the bottom up, and inside the platform's two large libraries
# their parts the same way; a folder may include its own files and those of the folders
# below it, never one beside or above it (the README's "How it is put together" says the
# same in words). Folders joined by "|" stand side by side and may not use each other;
# folders joined by "+" may: the device and the objects it creates hold each other. An
# include names its folder by its first folder ("draw/...", <platform/...>, "device/...",
# or a relative path that leads there); a bare name is the including file's own folder or
# the system's.
cmake_minimum_required(VERSION 3.25)

set(kLayers "platform" "audio|content" "draw" "scenes" "frame" "app")
set(kGraphicsParts "gl" "fixed_function|calm" "device+resources" "xfile" "mesh" "hlsl" "effect|d3dx")
set(kFrameworkParts "switches" "state" "window" "device" "player|capture" "main_loop")

# Each room: its folder under the tree (. for the tree itself) and its list of layers.
set(kRooms ".=kLayers" "platform/graphics=kGraphicsParts" "platform/framework=kFrameworkParts")

# The members of one layer entry and whether they may use each other.
function(layer_members layer out_members out_joined)
  if(layer MATCHES "\\+")
    string(REPLACE "+" ";" members "${layer}")
    set(${out_joined} TRUE PARENT_SCOPE)
  else()
    string(REPLACE "|" ";" members "${layer}")
    set(${out_joined} FALSE PARENT_SCOPE)
  endif()
  set(${out_members} "${members}" PARENT_SCOPE)
endfunction()

# The rank of a folder among `layers` (-1: not one of them), and whether the folders of
# its rank may use each other.
function(layer_rank layers folder out out_joined)
  set(rank 0)
  foreach(layer IN LISTS layers)
    layer_members("${layer}" members joined)
    if(folder IN_LIST members)
      set(${out} ${rank} PARENT_SCOPE)
      set(${out_joined} ${joined} PARENT_SCOPE)
      return()
    endif()
    math(EXPR rank "${rank} + 1")
  endforeach()
  set(${out} -1 PARENT_SCOPE)
  set(${out_joined} FALSE PARENT_SCOPE)
endfunction()

# The first folder under `room` that an include leads to, or "" for a bare name or a
# path that leaves the room.
function(included_folder room file include out)
  if(include MATCHES "^\\.\\.?/")
    get_filename_component(dir "${file}" DIRECTORY)
    get_filename_component(target "${dir}/${include}" ABSOLUTE)
    file(RELATIVE_PATH include "${room}" "${target}")
  endif()
  if(include MATCHES "^([^/.][^/]*)/")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# Every upward or sideways include among the folders of one room, as "file:line: reason".
function(upward_includes_in_room root room_folder layers out)
  get_filename_component(room "${root}/${room_folder}" ABSOLUTE)
  set(faults "")
  foreach(layer IN LISTS layers)
    layer_members("${layer}" members joined)
    foreach(folder IN LISTS members)
      layer_rank("${layers}" ${folder} own own_joined)
      file(GLOB_RECURSE sources "${room}/${folder}/*.h" "${room}/${folder}/*.cpp")
      foreach(file IN LISTS sources)
        file(STRINGS "${file}" lines)
        set(number 0)
        foreach(line IN LISTS lines)
          math(EXPR number "${number} + 1")
          if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
            continue()
          endif()
          set(include "${CMAKE_MATCH_1}")
          included_folder("${room}" "${file}" "${include}" target)
          layer_rank("${layers}" "${target}" rank joined)
          if(rank LESS 0 OR target STREQUAL folder OR rank LESS own OR (rank EQUAL own AND joined))
            continue()
          endif()
          file(RELATIVE_PATH shown "${root}" "${file}")
          if(rank EQUAL own)
            set(why "beside ${folder}/, which may not use it")
          else()
            set(why "above ${folder}/")
          endif()
          list(APPEND faults "${shown}:${number}: includes ${include}: ${target}/ is ${why}")
        endforeach()
      endforeach()
    endforeach()
  endforeach()
  set(${out} "${faults}" PARENT_SCOPE)
endfunction()

# Every upward or sideways include of the tree, room by room.
function(upward_includes root out)
  set(faults "")
  foreach(room IN LISTS kRooms)
    string(REPLACE "=" ";" room "${room}")
    list(GET room 0 folder)
    list(GET room 1 layers_variable)
    upward_includes_in_room("${root}" "${folder}" "${${layers_variable}}" room_faults)
    list(APPEND faults ${room_faults})
  endforeach()
  set(${out} "${faults}" PARENT_SCOPE)
endfunction()

if(SELF_TEST)
  file(REMOVE_RECURSE "${SELF_TEST}")
  set(graphics "${SELF_TEST}/platform/graphics")
  file(WRITE "${SELF_TEST}/draw/good.h" "#include \"content/resources.h\"\n#include <platform/report.h>\n")
  file(WRITE "${SELF_TEST}/scenes/good.cpp" "#include \"draw/good.h\"\n#include \"scene_local.h\"\n")
  file(WRITE "${SELF_TEST}/content/bad.cpp" "// content\n#include \"../scenes/good.cpp\"\n")
  file(WRITE "${SELF_TEST}/platform/bad.h" "#pragma once\n#include \"audio/soundtrack.h\"\n")
  file(WRITE "${graphics}/resources/good.h" "#include \"device/device.h\"\n#include \"gl/gl_api.h\"\n")
  file(WRITE "${graphics}/device/good.cpp" "#include \"resources/good.h\"\n#include \"../gl/gl_api.h\"\n")
  file(WRITE "${graphics}/device/bad.cpp" "#include \"device.h\"\n#include \"effect/d3dx_effect.h\"\n")
  file(WRITE "${graphics}/effect/bad.h" "#pragma once\n#include \"../d3dx/image_decode.h\"\n")
  upward_includes("${SELF_TEST}" faults)
  set(expected "content/bad.cpp:2: includes ../scenes/good.cpp: scenes/ is above content/"
               "platform/bad.h:2: includes audio/soundtrack.h: audio/ is above platform/"
               "platform/graphics/device/bad.cpp:2: includes effect/d3dx_effect.h: effect/ is above device/"
               "platform/graphics/effect/bad.h:2: includes ../d3dx/image_decode.h: d3dx/ is beside effect/, which may not use it")
  list(SORT faults)
  if(NOT faults STREQUAL expected)
    message(FATAL_ERROR "the check found:\n${faults}\ninstead of:\n${expected}")
  endif()
  message(STATUS "the check finds the planted upward and sideways includes and nothing else")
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
