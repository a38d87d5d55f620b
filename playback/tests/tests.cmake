# Tests of the playback folder; every test here carries the label "playback".
set_property(DIRECTORY APPEND PROPERTY LABELS playback)
set(_pbt ${CMAKE_CURRENT_LIST_DIR})

tellimor_qttest(test_playback_rule_widgets
  SOURCES ${_pbt}/RuleWidgetsTest.cpp
  LIBS playback_rules)
target_compile_definitions(test_playback_rule_widgets PRIVATE
  TELLIMOR_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")

# The audio object over the fake player: no widgets, so it also runs in the sanitizer pass.
tellimor_qttest(test_playback_audio_object
  SOURCES ${_pbt}/AudioObjectTest.cpp
  LIBS tellimor_playback tellimor_playback_testsupport tellimor_test_prompt tellimor_test_log)
set_tests_properties(test_playback_audio_object PROPERTIES LABELS playback)

tellimor_gtest(test_playback_pause_ms
  SOURCES ${_pbt}/PauseMsTest.cpp
  LIBS tellimor_playback)

tellimor_qttest(test_playback_drivers
  SOURCES ${_pbt}/DriversTest.cpp
  LIBS tellimor_playback tellimor_playback_testsupport tellimor_test_prompt tellimor_test_log)

# Through the binding and the real Audio.so on its silent output; timed, so it runs alone.
tellimor_qttest(test_playback_real_audio
  SOURCES ${_pbt}/RealAudioTest.cpp
  LIBS tellimor_playback tellimor_testmedia tellimor_test_prompt tellimor_test_log
  DEPENDS Audio)
set_tests_properties(test_playback_real_audio PROPERTIES LABELS playback RUN_SERIAL TRUE)

# The line scroller and line-column helpers shared by the script pages, on a page in memory.
tellimor_gtest(test_playback_script_scroll
  SOURCES ${_pbt}/ScriptScrollOpsTest.cpp
  LIBS Qt5::Gui)
