# Bindings of the audio library and of the audio converter, their result texts and the
# converter's callback objects.
target_sources(shell PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CAudioDllWrapper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AudioErrorProcessing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CFfmpegAudioWrapper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CFFmpegCallback.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TFFmpeg.cpp)

# Stand-ins of the two libraries for the tests, written beside the other test libraries.
set(_aud ${CMAKE_CURRENT_LIST_DIR})
set(_aud_fakes ${CMAKE_CURRENT_BINARY_DIR}/fakes)
function(shell_audio_fake name source)
  add_library(${name} MODULE ${_aud}/tests/${source})
  target_compile_options(${name} PRIVATE ${TELLIMOR_WARNINGS})
  target_compile_definitions(${name} PRIVATE ${ARGN})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/include)
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".so" LIBRARY_OUTPUT_DIRECTORY ${_aud_fakes}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endfunction()
shell_audio_fake(fake_audio FakeAudioLibrary.cpp FAKE_AUDIO_INIT_RESULT=0)
shell_audio_fake(fake_audio_nocard FakeAudioLibrary.cpp FAKE_AUDIO_INIT_RESULT=0x20000006)
shell_audio_fake(fake_audio_slow FakeAudioLibrary.cpp FAKE_AUDIO_INIT_RESULT=0 FAKE_AUDIO_INIT_DELAY_MS=300)
shell_audio_fake(fake_vandrel FakeConverterLibrary.cpp FAKE_CONVERTER_EXPORT=GetConverterIntf FAKE_CONVERTER_VERSION=1)
shell_audio_fake(fake_vandrel_v2 FakeConverterLibrary.cpp FAKE_CONVERTER_EXPORT=GetConverterIntf FAKE_CONVERTER_VERSION=2)
shell_audio_fake(fake_vandrel_noexport FakeConverterLibrary.cpp FAKE_CONVERTER_EXPORT=GetIntf FAKE_CONVERTER_VERSION=1)

tellimor_gtest(test_shell_audio
  SOURCES
    ${_aud}/tests/BindingTestSupport.cpp
    ${_aud}/tests/AudioBindingTest.cpp
    ${_aud}/tests/ConverterBindingTest.cpp
  LIBS shell tellimor_test_prompt tellimor_test_log tellimor_testmedia
  DEPENDS Audio Vandrel fake_audio fake_audio_nocard fake_audio_slow fake_vandrel fake_vandrel_v2 fake_vandrel_noexport)
target_compile_definitions(test_shell_audio PRIVATE SHELL_FAKE_DIR="${_aud_fakes}")
