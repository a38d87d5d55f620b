# 1,000,000 statements through the debug log's writer thread against fprintf of the same lines.
tellimor_benchmark(bench_log
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/LogBench.cpp
  LIBS base_log)
