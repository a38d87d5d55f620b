# The courseware splitter over a two-hour courseware, beside ffmpeg's stream copy and the
# courseware data library writing the same scripts.
if(TARGET tellimor_views_split AND TARGET tellimor_views_split_testcw)
  tellimor_benchmark(bench_cw_split
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/CwSplitBench.cpp
    LIBS tellimor_views_split tellimor_views_split_testcw Qt5::Widgets)
  if(TARGET bench_cw_split)
    target_compile_definitions(bench_cw_split PRIVATE TELLIMOR_APP_DIR="${TELLIMOR_APP_DIR}"
                               TELLIMOR_BENCH_DATA="${CMAKE_BINARY_DIR}/bench/data")
    add_dependencies(bench_cw_split Norvel Pellory Audio)
  endif()
endif()
