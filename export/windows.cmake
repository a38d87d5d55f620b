# The export windows of one courseware (the dialogs of a study mode, the library's window with
# its pages), and their widget tests over the program folder's libraries.
set(_ew ${CMAKE_CURRENT_LIST_DIR})

tellimor_static_library(tellimor_export_windows
  SOURCES ${_ew}/ExptSngl.h ${_ew}/ExptSngl.cpp
  LIBS tellimor_export_editors tellimor_export_engine shell base_app base_prompt Qt5::Widgets)
set_target_properties(tellimor_export_windows PROPERTIES AUTOMOC ON)

tellimor_qttest(test_export_windows
  SOURCES ${_ew}/tests/WindowsTest.cpp
  LIBS tellimor_export tellimor_export_windows tellimor_export_tonecw tellimor_settings tellimor_test_prompt
       tellimor_test_log tellimor_stall_meter
  DEPENDS Norvel Pellory Audio Zemlin lame_enc ruleedit_images)
set_tests_properties(test_export_windows PROPERTIES LABELS "gui;export")
