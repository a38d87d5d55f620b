# The editor's plain-text import of 20,000 lines into 5,000 timed dialogues, its undo and redo,
# beside the data library's editing load of the result.
if(TARGET tellimor_editor_page AND TARGET tellimor_views_lines_testcw)
  tellimor_benchmark(bench_plain_import
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/PlainImportBench.cpp
    LIBS tellimor_editor_page tellimor_views_lines_testcw Qt5::Widgets)
  if(TARGET bench_plain_import)
    target_compile_definitions(bench_plain_import PRIVATE TELLIMOR_APP_DIR="${TELLIMOR_APP_DIR}")
    add_dependencies(bench_plain_import Norvel Scriba)
  endif()
endif()
