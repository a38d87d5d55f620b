# The shell's GetAudioLenMs through the audio library's binding against ffprobe.
tellimor_benchmark(bench_audiolen
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/AudioLenBench.cpp
  LIBS shell tellimor_testmedia)
if(TARGET bench_audiolen)
  target_compile_definitions(bench_audiolen PRIVATE TELLIMOR_APP_DIR="${TELLIMOR_APP_DIR}")
  add_dependencies(bench_audiolen Audio)
endif()
