# Tests of the first-generation controller, buttons and imitation player.
set(_imt ${CMAKE_CURRENT_LIST_DIR})

tellimor_gtest(test_study_ctrl1
  SOURCES ${_imt}/PlayCtrlDilgTest.cpp
  LIBS tellimor_study_ctrl1 tellimor_playback_testsupport tellimor_test_log)

tellimor_qttest(test_study_bttn1
  SOURCES ${_imt}/PlayBttnLrnTest.cpp
  LIBS tellimor_study_lrn tellimor_playback_testsupport tellimor_test_log)
set_tests_properties(test_study_bttn1 PROPERTIES LABELS "gui;study")

tellimor_qttest(test_study_imitate_player
  SOURCES ${_imt}/ImitatePlayerTest.cpp
  LIBS tellimor_study_imitate tellimor_playback_testsupport playback_imitation_testsupport tellimor_test_prompt
       tellimor_test_log)
set_tests_properties(test_study_imitate_player PROPERTIES LABELS "gui;study")
