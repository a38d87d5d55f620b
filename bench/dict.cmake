# Dict.so's hover look-up on a generated 100,000-headword dictzip dictionary, against zcat, and on
# headwords of many articles.
tellimor_benchmark(bench_dict
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DictBench.cpp
  LIBS dict_core dict_fixture tellimor_platform Qt5::Widgets)
if(TARGET bench_dict)
  target_compile_definitions(bench_dict PRIVATE TELLIMOR_APP_DIR="${TELLIMOR_APP_DIR}")
  add_dependencies(bench_dict Dict)
endif()
