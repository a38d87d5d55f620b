# The editor's script pages: the script views with their items and the line-number labels.
set(_sv ${CMAKE_CURRENT_LIST_DIR})

tellimor_render_svgs(_script_pngs 24
  ${_sv}/images/common_txt_cut.svg
  ${_sv}/images/common_txt_copy.svg
  ${_sv}/images/common_txt_paste.svg
  ${_sv}/images/common_txt_delete.svg
  ${_sv}/images/common_txt_selall.svg
  ${_sv}/images/modi_tran_rmvs.svg
  ${_sv}/images/modi_tran_confirm.svg)
add_custom_target(views_script_images ALL DEPENDS ${_script_pngs})

tellimor_static_library(tellimor_views_script
  SOURCES
    ${_sv}/ScriptItems.h ${_sv}/ScriptItems.cpp
    ${_sv}/ScriptView.h ${_sv}/ScriptView.cpp
    ${_sv}/ScriptLabel.h ${_sv}/ScriptLabel.cpp
    ${_sv}/ScriptPage.h ${_sv}/ScriptPage.cpp
  LIBS tellimor_views_intf tellimor_views_lines base_widgets base_app base_global Qt5::Widgets)
set_target_properties(tellimor_views_script PROPERTIES AUTOMOC ON)
tellimor_qt_pch(tellimor_views_script)
target_link_libraries(tellimor_views PUBLIC tellimor_views_script)

tellimor_qttest(test_views_script COST 45
  SOURCES ${_sv}/tests/ScriptPageTest.cpp
  LIBS tellimor_views_script tellimor_views_lines_testcw tellimor_test_cwrec tellimor_test_prompt tellimor_test_log
  DEPENDS Norvel views_script_images ruleedit_images editor_play_images)
target_compile_definitions(test_views_script PRIVATE TELLIMOR_SCREENSHOTS="${CMAKE_BINARY_DIR}/screenshots")
set_tests_properties(test_views_script PROPERTIES LABELS "gui;views")
