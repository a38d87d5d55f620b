# The editor's dialogue script page over 5,000 dialogues: a Page Down and a typed character.
if(TARGET tellimor_views_script AND TARGET tellimor_views_lines_testcw)
  tellimor_benchmark(bench_script_page
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ScriptPageBench.cpp
    LIBS tellimor_views_script tellimor_views_lines_testcw Qt5::Widgets)
  if(TARGET bench_script_page)
    target_compile_definitions(bench_script_page PRIVATE TELLIMOR_APP_DIR="${TELLIMOR_APP_DIR}")
    add_dependencies(bench_script_page Norvel views_script_images)
  endif()
endif()
