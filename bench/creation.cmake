# One courseware from a 10-minute film on the single conversion page vs the ffmpeg command line.
if(TARGET tellimor_creation_run_support)
  tellimor_benchmark(bench_creation
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/CreationBench.cpp
    LIBS tellimor_creation_run_support tellimor_creation_wizards tellimor_test_prompt tellimor_testmedia Qt5::Test
         Qt5::Widgets)
  if(TARGET bench_creation)
    add_dependencies(bench_creation Vandrel Norvel Scriba Audio Stavik)
    target_compile_options(bench_creation PRIVATE ${TELLIMOR_WARNINGS})
  endif()
endif()
