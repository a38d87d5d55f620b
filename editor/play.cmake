# The editor's sound player, the play controller bases, the button bars of the dialogue and
# paragraph modes and the settings dialogs of the dialogue and plain modes.
set(_ep ${CMAKE_CURRENT_LIST_DIR})

# The editor's own icons; the transport icons and add/delete come from study/ and playback/.
tellimor_render_svgs(_editor_play_pngs 26
  ${_ep}/images/modi_bttn_play500before.svg
  ${_ep}/images/modi_bttn_playfirst500.svg
  ${_ep}/images/modi_bttn_playlast500.svg
  ${_ep}/images/modi_bttn_play500after.svg
  ${_ep}/images/modi_bttn_play2end.svg
  ${_ep}/images/modi_dilg_split.svg
  ${_ep}/images/modi_dilg_mergprv.svg
  ${_ep}/images/modi_dilg_mergnxt.svg
  ${_ep}/images/modi_prgp_first.svg
  ${_ep}/images/modi_prgp_last.svg
  ${_ep}/images/modi_prgp_play2s.svg
  ${_ep}/images/modi_prgp_play5s.svg
  ${_ep}/images/modi_prgp_play10s.svg
  ${_ep}/images/modi_prgp_play2end.svg
  ${_ep}/images/modi_prgp_autoprgp.svg)
add_custom_target(editor_play_images ALL DEPENDS ${_editor_play_pngs})

tellimor_static_library(tellimor_editor_play
  SOURCES
    ${_ep}/TPlaySoundModi.cpp
    ${_ep}/WPlayCwModiBase.cpp
    ${_ep}/WPlayCwModiBaseSmpl.cpp
    ${_ep}/ModiBttnLook.cpp
    ${_ep}/VBttnsTrgtDilg.cpp
    ${_ep}/VBttnsModiPrgp.cpp
    ${_ep}/VSettingsPlain.cpp
    ${_ep}/VSettingsTrgtDilg.cpp
    ${_ep}/IPlayCwModi.h
  LIBS tellimor_views_intf tellimor_views_lines tellimor_playback tellimor_options base_widgets base_app Qt5::Widgets)
set_target_properties(tellimor_editor_play PROPERTIES AUTOMOC ON)
tellimor_qt_pch(tellimor_editor_play)
add_dependencies(tellimor_editor_play editor_play_images study_images ruleedit_images)
target_link_libraries(tellimor_editor PUBLIC tellimor_editor_play)

include(${_ep}/tests/play.cmake)

tellimor_unity_alone(${CMAKE_CURRENT_LIST_DIR}/VSettingsTrgtDilg.cpp ${CMAKE_CURRENT_LIST_DIR}/WPlayCwModiBaseSmpl.cpp)
