# Configures the tiny project of this folder once per case and checks that
# the layering check accepts the sound links and stops each bad one with a
# message naming the link.
# cmake -DLAYERING_FILE=<cmake/Layering.cmake> -DWORK_DIR=<dir> -P check.cmake
cmake_minimum_required(VERSION 3.25)
set(_cases
  "sound|0|"
  "upward|1|game_core \\(rank [0-9]+\\) links game_menus \\(rank [0-9]+\\): a library uses only libraries of a lower rank"
  "upward_private|1|eng_store \\(rank [0-9]+\\) links eng_scene \\(rank [0-9]+\\)"
  "sibling|1|game_rooms links game_events: they share rank [0-9]+, so neither may use the other"
  "unranked|1|game_newarea has no rank: add it to PINBLOOM_LIBRARY_RANKS")
set(_failed "")
foreach(_case IN LISTS _cases)
  string(REPLACE "|" ";" _parts "${_case}")
  list(GET _parts 0 _name)
  list(GET _parts 1 _fails)
  list(LENGTH _parts _n)
  set(_pattern "")
  if(_n GREATER 2)
    list(GET _parts 2 _pattern)
  endif()
  file(REMOVE_RECURSE "${WORK_DIR}/${_name}")
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${CMAKE_CURRENT_LIST_DIR}" -B "${WORK_DIR}/${_name}"
      "-DCASE=${_name}" "-DLAYERING_FILE=${LAYERING_FILE}"
    RESULT_VARIABLE _result OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
  set(_all "${_out}${_err}")
  if(_fails AND _result EQUAL 0)
    string(APPEND _failed "\n${_name}: configured although it should have failed")
  elseif(NOT _fails AND NOT _result EQUAL 0)
    string(APPEND _failed "\n${_name}: failed although its links are sound:\n${_all}")
  elseif(NOT _pattern STREQUAL "" AND NOT _all MATCHES "${_pattern}")
    string(APPEND _failed "\n${_name}: the message does not name the link:\n${_all}")
  endif()
endforeach()
if(NOT _failed STREQUAL "")
  message(FATAL_ERROR "layering check:${_failed}")
endif()
message(STATUS "layering check: every case as expected")
