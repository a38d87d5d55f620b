# The editor page, its mode frames, the information dialogs and the plain-text import.
set(_ep ${CMAKE_CURRENT_LIST_DIR})
tellimor_render_svgs(_editor_page_pngs30 30
  ${_ep}/images/common_undo.svg
  ${_ep}/images/common_redo.svg
  ${_ep}/images/common_reload.svg
  ${_ep}/images/common_save.svg)
tellimor_render_svgs(_editor_page_pngs26 26
  ${_ep}/images/modi_main_info.svg
  ${_ep}/images/plain_openfile.svg)
add_custom_target(editor_page_images ALL DEPENDS ${_editor_page_pngs30} ${_editor_page_pngs26})
tellimor_static_library(tellimor_editor_page
  SOURCES
    ${_ep}/PlainImport.h ${_ep}/PlainImport.cpp
    ${_ep}/VModiInfo.h ${_ep}/VModiInfo.cpp
    ${_ep}/WModiFrames.h ${_ep}/WModiFrames.cpp
    ${_ep}/WModiContainerV2.h ${_ep}/WModiContainerV2.cpp
  LIBS tellimor_editor_ctrl tellimor_views_script tellimor_views_audio tellimor_options
       shell base_widgets base_app base_guijob Qt5::Widgets)
set_target_properties(tellimor_editor_page PROPERTIES AUTOMOC ON)
add_dependencies(tellimor_editor_page editor_page_images)
tellimor_qt_pch(tellimor_editor_page)
# The page implements the interface whose meta-object lives in tellimor_editor.
target_link_libraries(tellimor_editor_page PUBLIC tellimor_editor)
target_link_libraries(tellimor_editor PUBLIC tellimor_editor_page)

tellimor_qttest(test_editor_page COST 50
  SOURCES ${_ep}/tests/PageTest.cpp
  LIBS tellimor_editor_page tellimor_views_lines_testcw tellimor_playback_testsupport
       tellimor_test_prompt tellimor_test_log
  DEPENDS Norvel Scriba Audio editor_page_images editor_ctrl_images editor_play_images views_script_images
          tellimor_main_images tellimor_creation_page_images)
target_compile_definitions(test_editor_page PRIVATE TELLIMOR_SCREENSHOTS="${CMAKE_BINARY_DIR}/screenshots")
set_tests_properties(test_editor_page PROPERTIES LABELS "gui;editor")
