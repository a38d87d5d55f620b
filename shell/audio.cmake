# Bindings of the audio library and of the audio converter, their result texts and the
# converter's callback objects.
target_sources(shell PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CAudioDllWrapper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AudioErrorProcessing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CFfmpegAudioWrapper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CFFmpegCallback.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TFFmpeg.cpp)
