# Tests of the study players over the in-memory courseware and the fake file player.
set(_plt ${CMAKE_CURRENT_LIST_DIR})

tellimor_qttest(test_study_listen_player
  SOURCES ${_plt}/ListenPlayerTest.cpp
  LIBS tellimor_study_players tellimor_playback_testsupport tellimor_test_prompt
       tellimor_test_log)
set_tests_properties(test_study_listen_player PROPERTIES LABELS "gui;study")

tellimor_qttest(test_study_extn_player
  SOURCES ${_plt}/ExtnPlayerTest.cpp
  LIBS tellimor_study_players tellimor_playback_testsupport tellimor_test_prompt
       tellimor_test_log)
set_tests_properties(test_study_extn_player PROPERTIES LABELS "gui;study")
