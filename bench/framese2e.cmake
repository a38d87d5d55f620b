# Playback CPU through the study frames over the real libraries, beside the file player alone.
if(TARGET tellimor_study_realenv AND TARGET tellimor_spokencw)
  tellimor_benchmark(bench_frames
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/FramesBench.cpp
    LIBS tellimor_lrnmode tellimor_study_realenv tellimor_spokencw tellimor_test_prompt Qt5::Test Qt5::Widgets)
  if(TARGET bench_frames)
    target_compile_options(bench_frames PRIVATE ${TELLIMOR_WARNINGS})
    target_compile_definitions(bench_frames PRIVATE TELLIMOR_APP_DIR="${TELLIMOR_APP_DIR}")
    add_dependencies(bench_frames Audio Norvel Scriba study_images players_images)
  endif()
endif()
