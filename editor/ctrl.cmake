# The play controllers of the editor's modes with their button bars and the paragraph list.
set(_ec ${CMAKE_CURRENT_LIST_DIR})
tellimor_render_svgs(_editor_ctrl_pngs 26
  ${_ec}/images/plain_seek2firstunbind.svg
  ${_ec}/images/plain_bindbegin.svg
  ${_ec}/images/plain_bindend.svg
  ${_ec}/images/plain_bindcancel.svg
  ${_ec}/images/modi_dilg_batch.svg)
add_custom_target(editor_ctrl_images ALL DEPENDS ${_editor_ctrl_pngs})
tellimor_static_library(tellimor_editor_ctrl
  SOURCES
    ${_ec}/CDilgPlainOper.h ${_ec}/CDilgPlainOper.cpp
    ${_ec}/VBttnsDilgPlain.h ${_ec}/VBttnsDilgPlain.cpp
    ${_ec}/WPlayCwModiDilgPlain.h ${_ec}/WPlayCwModiDilgPlain.cpp
    ${_ec}/VBttnsTran.h ${_ec}/VBttnsTran.cpp
    ${_ec}/WPlayCwModiTran.h ${_ec}/WPlayCwModiTran.cpp
    ${_ec}/WPlayCwModiTrgtDilg.h ${_ec}/WPlayCwModiTrgtDilg.cpp
    ${_ec}/FModiPrgpInfo.h ${_ec}/FModiPrgpInfo.cpp
    ${_ec}/WPlayCwModiPrgp.h ${_ec}/WPlayCwModiPrgp.cpp
  LIBS tellimor_editor_play tellimor_editor_lines tellimor_views_lines tellimor_views_intf tellimor_options
       shell base_widgets base_app Qt5::Widgets)
set_target_properties(tellimor_editor_ctrl PROPERTIES AUTOMOC ON)
# The translation bar's two icons are the script pages' own.
add_dependencies(tellimor_editor_ctrl editor_ctrl_images editor_play_images views_script_images)
tellimor_qt_pch(tellimor_editor_ctrl)
target_link_libraries(tellimor_editor PUBLIC tellimor_editor_ctrl)

tellimor_qttest(test_editor_ctrl
  SOURCES ${_ec}/tests/CtrlTest.cpp
  LIBS tellimor_editor_ctrl tellimor_views_lines_testcw tellimor_playback_testsupport tellimor_playback_testsupport
       tellimor_test_prompt tellimor_test_log
  DEPENDS Norvel)
target_compile_definitions(test_editor_ctrl PRIVATE TELLIMOR_SCREENSHOTS="${CMAKE_BINARY_DIR}/screenshots")
set_tests_properties(test_editor_ctrl PROPERTIES LABELS "gui;editor")

tellimor_unity_alone(${CMAKE_CURRENT_LIST_DIR}/WPlayCwModiTrgtDilg.cpp)
