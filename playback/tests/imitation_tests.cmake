# Tests of the imitation driver, its wave views and memory player.
set(_imt ${CMAKE_CURRENT_LIST_DIR})

# No widgets: also in the sanitizer pass.
tellimor_gtest(test_playback_imit_mem_player
  SOURCES ${_imt}/ImitMemPlayerTest.cpp
  LIBS playback_imitation_testsupport)

tellimor_qttest(test_playback_imit_wave_view
  SOURCES ${_imt}/ImitWaveViewTest.cpp
  LIBS playback_imitation_testsupport tellimor_test_log)

tellimor_qttest(test_playback_imit_driver
  SOURCES ${_imt}/ImitDriverTest.cpp
  LIBS playback_imitation_testsupport tellimor_test_prompt tellimor_test_log)

# Through the binding and the real Audio.so on its silent output and recorder; timed, so it runs alone.
tellimor_qttest(test_playback_imit_real_audio
  SOURCES ${_imt}/ImitRealAudioTest.cpp
  LIBS playback_imitation tellimor_testmedia tellimor_test_prompt tellimor_test_log
  DEPENDS Audio)
set_tests_properties(test_playback_imit_real_audio PROPERTIES RUN_SERIAL TRUE)
