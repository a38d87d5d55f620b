# The listen player's seek to the next dialogue over Audio.so's silent output.
if(TARGET tellimor_study_players AND TARGET tellimor_playback_testsupport)
  tellimor_benchmark(bench_players
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/PlayersBench.cpp
    LIBS tellimor_study_players tellimor_playback_testsupport tellimor_test_prompt tellimor_testmedia tellimor_platform
         Qt5::Test Qt5::Widgets)
  if(TARGET bench_players)
    target_compile_definitions(bench_players PRIVATE TELLIMOR_APP_DIR="${TELLIMOR_APP_DIR}")
    set_target_properties(bench_players PROPERTIES AUTOMOC ON)
    add_dependencies(bench_players Audio)
  endif()
endif()
