# A decoder of generated PCM behind the audio binding's seam, for the tests of other folders.
tellimor_static_library(tellimor_fake_decoder
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/FakeAudioDecoder.cpp
  LIBS shell)

tellimor_gtest(test_fake_decoder
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/FakeAudioDecoderTest.cpp
  LIBS tellimor_fake_decoder tellimor_test_log)

# Generated tone files in Ogg Vorbis, for the tests of other folders.
tellimor_static_library(tellimor_tone_ogg
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ToneOgg.h ${CMAKE_CURRENT_LIST_DIR}/tests/ToneOgg.cpp
  LIBS shell)
