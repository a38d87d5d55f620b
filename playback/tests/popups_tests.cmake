# Tests of the rule popups.
set(_pot ${CMAKE_CURRENT_LIST_DIR})

tellimor_qttest(test_playback_popup_frame
  SOURCES ${_pot}/AutoHideFrameTest.cpp
  LIBS playback_popups)
set_tests_properties(test_playback_popup_frame PROPERTIES LABELS "gui;playback" RUN_SERIAL TRUE)

tellimor_qttest(test_playback_rule_popups
  SOURCES ${_pot}/RulePopupsTest.cpp
  LIBS playback_popups tellimor_settings)
set_tests_properties(test_playback_rule_popups PROPERTIES LABELS "gui;playback" RUN_SERIAL TRUE)
