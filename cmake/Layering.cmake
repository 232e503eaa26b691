# pinbloom_check_layering(): fails the configure step when a library links one
# of the same or a higher rank. Every engine, platform, game and app library
# has its own rank, listed here bottom up; a library may use only libraries of
# a lower rank. Names joined by "|" share a rank: they may each use what lies
# below them, never one another. Both what a target links itself and what it
# passes on count. Targets outside the ranks (tests, benches, tools, test
# support) are not checked, but a library named like a ranked one (eng_*,
# platform*, game_*) must be in the list: a new library gets its rank here.
set(PINBLOOM_LIBRARY_RANKS
  # The engine, by its real dependencies.
  eng_core eng_store eng_net eng_routine eng_tween eng_assets eng_scene eng_app
  eng_physics eng_input eng_render eng_ui eng_audio eng_anim eng_application
  # The platform stand-ins.
  platform platform_backend platform_analytics platform_attribution platform_support
  platform_notifications platform_watchdog platform_telemetry platform_ads platform_consent
  platform_haptics platform_store platform_screens
  # The game areas.
  game_core game_analytics game_sdk game_map_registry game_mechanisms game_level game_menus
  game_economy game_merge "game_rooms|game_events" game_debug game_registration
  # The app.
  app_boot pinbloom)

# Whether a target lies outside the ranks by its name: tests, benches and the
# fuzz targets of any library.
function(_pinbloom_outside_ranks name out)
  if(name MATCHES "_(tests|bench|fuzz)$")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# The rank of a library (its place in PINBLOOM_LIBRARY_RANKS), or "" when it
# has none.
function(_pinbloom_rank_of name out)
  set(${out} "" PARENT_SCOPE)
  _pinbloom_outside_ranks("${name}" _outside)
  if(_outside)
    return()
  endif()
  set(_rank 0)
  foreach(_entry IN LISTS PINBLOOM_LIBRARY_RANKS)
    string(REPLACE "|" ";" _names "${_entry}")
    if(name IN_LIST _names)
      set(${out} ${_rank} PARENT_SCOPE)
      return()
    endif()
    math(EXPR _rank "${_rank} + 1")
  endforeach()
endfunction()

function(_pinbloom_targets_in dir out)
  get_property(_targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(_sub IN LISTS _subdirs)
    _pinbloom_targets_in("${_sub}" _more)
    list(APPEND _targets ${_more})
  endforeach()
  set(${out} ${_targets} PARENT_SCOPE)
endfunction()

function(pinbloom_check_layering)
  _pinbloom_targets_in("${PROJECT_SOURCE_DIR}" _all)
  set(_errors "")
  foreach(_target IN LISTS _all)
    _pinbloom_rank_of(${_target} _rank)
    if(_rank STREQUAL "")
      _pinbloom_outside_ranks("${_target}" _outside)
      get_target_property(_type ${_target} TYPE)
      if(NOT _outside AND _type MATCHES "_LIBRARY$" AND _target MATCHES "^(eng_|platform|game_)")
        string(APPEND _errors "\n  ${_target} has no rank: add it to PINBLOOM_LIBRARY_RANKS in cmake/Layering.cmake")
      endif()
      continue()
    endif()
    get_target_property(_type ${_target} TYPE)
    set(_deps "")
    if(NOT _type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(_linked ${_target} LINK_LIBRARIES)
      if(_linked)
        list(APPEND _deps ${_linked})
      endif()
    endif()
    get_target_property(_passed ${_target} INTERFACE_LINK_LIBRARIES)
    if(_passed)
      list(APPEND _deps ${_passed})
    endif()
    list(REMOVE_DUPLICATES _deps)
    foreach(_dep IN LISTS _deps)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" _dep "${_dep}")
      _pinbloom_rank_of("${_dep}" _depRank)
      if(_depRank STREQUAL "")
        continue()
      endif()
      if(_depRank EQUAL _rank)
        string(APPEND _errors "\n  ${_target} links ${_dep}: they share rank ${_rank}, so neither may use the other")
      elseif(_depRank GREATER _rank)
        string(APPEND _errors
          "\n  ${_target} (rank ${_rank}) links ${_dep} (rank ${_depRank}): a library uses only libraries of a lower rank")
      endif()
    endforeach()
  endforeach()
  if(NOT _errors STREQUAL "")
    message(FATAL_ERROR "Library layering broken (ranks in cmake/Layering.cmake):${_errors}")
  endif()
endfunction()
