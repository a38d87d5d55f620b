# The learning-mode frames of the listen and extension modes, their factory and the way to the
# export window.
set(_fr ${CMAKE_CURRENT_LIST_DIR})

tellimor_static_library(tellimor_lrnmode
  SOURCES
    ${_fr}/ILrnModeFrame.h
    ${_fr}/ExptSnglCw.cpp
    ${_fr}/LrnModeShared.cpp
    ${_fr}/WLrnModeBaseV2.cpp
    ${_fr}/WLrnModeDilgBaseV2.cpp
    ${_fr}/TPlayDilgRuleSelector.cpp
    ${_fr}/WLrnModeListenV2.cpp
    ${_fr}/WLrnModeTimeBaseV2.cpp
    ${_fr}/WLrnModeExtnV2.cpp
    ${_fr}/LrnModeFactory.cpp
  LIBS tellimor_study_players tellimor_study_textview tellimor_export shell Qt5::Widgets)
set_target_properties(tellimor_lrnmode PROPERTIES AUTOMOC ON)
tellimor_qt_pch(tellimor_lrnmode)

tellimor_qttest(test_study_frames
  SOURCES ${_fr}/tests/FramesTest.cpp
  LIBS tellimor_lrnmode tellimor_study_textview_testsupport tellimor_playback_testsupport tellimor_test_prompt
       tellimor_test_log)
set_tests_properties(test_study_frames PROPERTIES LABELS "gui;study")
