# The editor's audio page over a two-hour courseware: the waveform view's draws and repaints,
# scrolling by one window against the ffmpeg command line, and the thumbnail strip's redraw.
if(TARGET tellimor_views_audio AND TARGET tellimor_views_lines_testcw)
  tellimor_benchmark(bench_audio_page
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/AudioPageBench.cpp
    LIBS tellimor_views_audio tellimor_views_lines_testcw Qt5::Widgets)
  if(TARGET bench_audio_page)
    target_compile_definitions(bench_audio_page PRIVATE TELLIMOR_APP_DIR="${TELLIMOR_APP_DIR}"
                               TELLIMOR_BENCH_DATA="${CMAKE_BINARY_DIR}/bench/data")
    add_dependencies(bench_audio_page Norvel Audio)
  endif()
endif()
