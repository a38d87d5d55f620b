# The study strips of a two-hour courseware: one repaint per layer, against QPainter alone.
if(TARGET tellimor_study AND TARGET tellimor_playback_testsupport)
  tellimor_benchmark(bench_study
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/StudyBench.cpp
    LIBS tellimor_study tellimor_playback_testsupport Qt5::Widgets)
endif()
