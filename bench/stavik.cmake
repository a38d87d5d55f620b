# The courseware manager: a root of 5,000 courseware parsed by its worker, against TinyXML alone.
if(TARGET tellimor_stavik_test_support)
  tellimor_benchmark(bench_stavik
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/StavikBench.cpp
    LIBS tellimor_stavik_test_support shell PkgConfig::TINYXML)
  if(TARGET bench_stavik)
    add_dependencies(bench_stavik Stavik Norvel)
  endif()
endif()
