# The Audio stand-in: decoder mode 3 against the ffmpeg command line, and the player's CPU use.
tellimor_benchmark(bench_audio
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/AudioBench.cpp
  LIBS tellimor_platform tellimor_testmedia)
if(TARGET bench_audio)
  target_compile_definitions(bench_audio PRIVATE TELLIMOR_APP_DIR="${TELLIMOR_APP_DIR}")
  add_dependencies(bench_audio Audio)
endif()
