# Tests of the sound player, the controller bases, the button bars and the settings dialogs.
set(_ept ${CMAKE_CURRENT_LIST_DIR})

tellimor_qttest(test_editor_sound_player
  SOURCES ${_ept}/SoundPlayerTest.cpp
  LIBS tellimor_editor_play tellimor_playback_testsupport tellimor_test_prompt tellimor_test_log)
set_tests_properties(test_editor_sound_player PROPERTIES LABELS "gui;editor")

tellimor_qttest(test_editor_ctrl_base
  SOURCES ${_ept}/CtrlBaseTest.cpp
  LIBS tellimor_editor_play tellimor_playback_testsupport tellimor_test_prompt
       tellimor_test_log)
set_tests_properties(test_editor_ctrl_base PROPERTIES LABELS "gui;editor")

tellimor_qttest(test_editor_bars
  SOURCES ${_ept}/BarsTest.cpp
  LIBS tellimor_editor_play tellimor_playback_testsupport tellimor_views_lines_testcw tellimor_test_log
  DEPENDS Norvel)
target_compile_definitions(test_editor_bars PRIVATE TELLIMOR_SCREENSHOTS="${CMAKE_BINARY_DIR}/screenshots")
set_tests_properties(test_editor_bars PROPERTIES LABELS "gui;editor")

tellimor_qttest(test_editor_settings
  SOURCES ${_ept}/SettingsTest.cpp
  LIBS tellimor_editor_play tellimor_test_prompt tellimor_test_log)
target_compile_definitions(test_editor_settings PRIVATE TELLIMOR_SCREENSHOTS="${CMAKE_BINARY_DIR}/screenshots")
set_tests_properties(test_editor_settings PROPERTIES LABELS "gui;editor")
