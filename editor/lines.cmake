# Time editors, the batch time shift window and automatic paragraphing of the editor.
tellimor_static_library(tellimor_editor_lines
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/QZelSpinBox.h
    ${CMAKE_CURRENT_LIST_DIR}/QZelSpinBox.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TModifyPosWidget.h
    ${CMAKE_CURRENT_LIST_DIR}/TModifyPosWidget.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FModiCurDilgTime.h
    ${CMAKE_CURRENT_LIST_DIR}/FModiCurDilgTime.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VBatchTimeShift.h
    ${CMAKE_CURRENT_LIST_DIR}/VBatchTimeShift.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FPlayMtrlModiPrgpAutoPrgp.h
    ${CMAKE_CURRENT_LIST_DIR}/FPlayMtrlModiPrgpAutoPrgp.cpp
  LIBS Qt5::Widgets base_app)
set_target_properties(tellimor_editor_lines PROPERTIES AUTOMOC ON)
tellimor_qt_pch(tellimor_editor_lines)
target_link_libraries(tellimor_editor PUBLIC tellimor_editor_lines)

tellimor_gtest(test_editor_autoprgp
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/AutoPrgpTest.cpp
  LIBS tellimor_editor_lines tellimor_views_lines_testcw tellimor_test_prompt tellimor_test_log
  DEPENDS Norvel)

tellimor_qttest(test_editor_lines_gui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/TimeEditorsGuiTest.cpp
  LIBS tellimor_editor_lines tellimor_views_lines_testcw tellimor_test_prompt tellimor_test_log
  DEPENDS Norvel)
target_compile_definitions(test_editor_lines_gui PRIVATE TELLIMOR_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
