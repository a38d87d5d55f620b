# Automatic paragraphing of 20,000 dialogues through Norvel.so vs the same times in an array.
if(TARGET tellimor_editor_lines AND TARGET tellimor_views_lines_testcw)
  tellimor_benchmark(bench_autoprgp
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/AutoPrgpBench.cpp
    LIBS tellimor_editor_lines tellimor_views_lines_testcw)
  if(TARGET bench_autoprgp)
    add_dependencies(bench_autoprgp Norvel)
  endif()
endif()
