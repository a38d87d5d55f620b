# Tests of the imitation driver, its wave views and memory player.
set(_imt ${CMAKE_CURRENT_LIST_DIR})

# No widgets: also in the sanitizer pass.
tellimor_gtest(test_playback_imit_mem_player
  SOURCES ${_imt}/ImitMemPlayerTest.cpp
  LIBS playback_imitation_testsupport)

tellimor_qttest(test_playback_imit_wave_view
  SOURCES ${_imt}/ImitWaveViewTest.cpp
  LIBS playback_imitation_testsupport)

tellimor_qttest(test_playback_imit_driver
  SOURCES ${_imt}/ImitDriverTest.cpp
  LIBS playback_imitation_testsupport tellimor_test_prompt tellimor_test_log)
