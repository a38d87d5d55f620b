# The spoken courseware maker shared by the demo, the study end-to-end test and the benchmarks.
tellimor_static_library(tellimor_spokencw
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/SpokenCw.cpp
  LIBS shell Qt5::Core)
