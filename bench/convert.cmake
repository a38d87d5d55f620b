# Vandrel against the ffmpeg command line and lame_enc against the lame command line.
tellimor_benchmark(bench_convert
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ConvertBench.cpp
  LIBS tellimor_platform tellimor_testmedia)
if(TARGET bench_convert)
  target_compile_definitions(bench_convert PRIVATE TELLIMOR_APP_DIR="${TELLIMOR_APP_DIR}")
  add_dependencies(bench_convert Vandrel lame_enc)
endif()
