# Sound start through a private PulseAudio server (the file player, Play to the monitor).
tellimor_benchmark(bench_sound
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SoundStartBench.cpp
  LIBS tellimor_platform tellimor_testmedia tellimor_testsound)
if(TARGET bench_sound)
  target_compile_definitions(bench_sound PRIVATE TELLIMOR_APP_DIR="${TELLIMOR_APP_DIR}")
  add_dependencies(bench_sound Audio)
endif()
