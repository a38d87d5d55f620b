# Subtitle loading against FFmpeg's SRT demuxer and libass's ass_read_file.
if(TARGET PkgConfig::LIBASS)
  tellimor_benchmark(bench_scriba
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ScribaBench.cpp
    LIBS scriba_core tellimor_platform PkgConfig::FFMPEG PkgConfig::LIBASS)
endif()
