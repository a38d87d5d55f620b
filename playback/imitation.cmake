# The imitation mode's sound driver, its wave views and memory player.
tellimor_static_library(playback_imitation
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ImitAudioFactory.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CMemPlayer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FAudioDraw.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FAudioDrawPlay.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TPlaySoundImitate.cpp
  LIBS shell base_widgets base_buffers base_log base_global Qt5::Widgets)
set_target_properties(playback_imitation PROPERTIES AUTOMOC ON)
tellimor_qt_pch(playback_imitation)

# Fakes of the decoder, the recorder and the output on a manual clock.
tellimor_static_library(playback_imitation_testsupport
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/support/FakeImitAudio.cpp
  LIBS playback_imitation Threads::Threads)

include(${CMAKE_CURRENT_LIST_DIR}/tests/imitation_tests.cmake OPTIONAL)

tellimor_unity_alone(${CMAKE_CURRENT_LIST_DIR}/FAudioDraw.cpp)
