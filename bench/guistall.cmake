# The longest GUI-thread stall of a film creation and of the VobSub wizard, over the real libraries.
if(TARGET tellimor_creation_run_support)
  tellimor_benchmark(bench_gui_stall
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/GuiStallBench.cpp
    LIBS tellimor_creation_run_support tellimor_creation_wizards tellimor_test_prompt tellimor_stall_meter
         tellimor_testmedia Qt5::Test Qt5::Widgets)
  if(TARGET bench_gui_stall)
    target_compile_options(bench_gui_stall PRIVATE ${TELLIMOR_WARNINGS})
    target_compile_definitions(bench_gui_stall PRIVATE TELLIMOR_APP_DIR="${TELLIMOR_APP_DIR}")
    add_dependencies(bench_gui_stall Vandrel Norvel Scriba Audio Stavik vobsub)
  endif()
endif()

# The same of a study session in the listen frame.
if(TARGET tellimor_study_realenv AND TARGET tellimor_spokencw)
  tellimor_benchmark(bench_study_stall
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/StudyStallBench.cpp
    LIBS tellimor_app tellimor_lrnmode tellimor_study_realenv tellimor_spokencw tellimor_test_prompt
         tellimor_stall_meter tellimor_cwdata Qt5::Test Qt5::Widgets)
  if(TARGET bench_study_stall)
    target_compile_options(bench_study_stall PRIVATE ${TELLIMOR_WARNINGS})
    target_compile_definitions(bench_study_stall PRIVATE TELLIMOR_APP_DIR="${TELLIMOR_APP_DIR}")
    add_dependencies(bench_study_stall Audio Norvel Scriba study_images players_images)
  endif()
endif()
