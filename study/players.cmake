# The study players: the dialogue and listen players, the time and extension players.
set(_pl ${CMAKE_CURRENT_LIST_DIR})

tellimor_render_svgs(_players_pngs 24 ${_pl}/images/ctrl_playrule.svg)
add_custom_target(players_images ALL DEPENDS ${_players_pngs})

tellimor_static_library(tellimor_study_players
  SOURCES
    ${_pl}/WPlayCwBase.cpp
    ${_pl}/WPlayCwBaseDilg.cpp
    ${_pl}/WPlayCwListen.cpp
    ${_pl}/WPlayCwListenRule.cpp
    ${_pl}/WPlayCwBaseTime.cpp
    ${_pl}/WPlayCwExtn.cpp
    ${_pl}/WPlayCwExtnRule.cpp
  LIBS tellimor_study tellimor_playback playback_popups tellimor_options Qt5::Widgets)
set_target_properties(tellimor_study_players PROPERTIES AUTOMOC ON)
tellimor_qt_pch(tellimor_study_players)
add_dependencies(tellimor_study_players players_images)

include(${_pl}/tests/players_tests.cmake)

tellimor_unity_alone(${CMAKE_CURRENT_LIST_DIR}/WPlayCwBaseTime.cpp ${CMAKE_CURRENT_LIST_DIR}/WPlayCwExtn.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WPlayCwListen.cpp)
