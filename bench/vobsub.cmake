# vobsub.so's loader against FFmpeg's vobsub demuxer and dvdsub decoder; its ripper against dd.
tellimor_benchmark(bench_vobsub
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/VobSubBench.cpp
  LIBS vobsub_dvd_fixture tellimor_testmedia tellimor_platform PkgConfig::FFMPEG)
if(TARGET bench_vobsub)
  target_compile_definitions(bench_vobsub PRIVATE TELLIMOR_APP_DIR="${TELLIMOR_APP_DIR}")
  add_dependencies(bench_vobsub vobsub)
endif()
