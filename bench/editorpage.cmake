# The editor page opened in Dialog mode on a 5,000-dialogue courseware against the data library's
# editing load of the same courseware.
if(TARGET tellimor_editor_page AND TARGET tellimor_views_lines_testcw)
  tellimor_benchmark(bench_editor_page
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/EditorPageBench.cpp
    LIBS tellimor_editor_page tellimor_views_lines_testcw tellimor_playback_testsupport tellimor_test_prompt
         tellimor_test_log Qt5::Widgets)
  if(TARGET bench_editor_page)
    target_compile_definitions(bench_editor_page PRIVATE TELLIMOR_APP_DIR="${TELLIMOR_APP_DIR}")
    add_dependencies(bench_editor_page Norvel editor_page_images)
  endif()
endif()
