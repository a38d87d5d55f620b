# The study frames end to end over the real libraries: what the test and the benchmark share, the
# checks of the position log, and the run under a real X server (Xvfb) that keeps its pictures and
# the position log in build/test-artifacts/.
set(_fe ${CMAKE_CURRENT_LIST_DIR})

tellimor_static_library(tellimor_study_realenv
  SOURCES ${_fe}/tests/support/RealStudyEnv.cpp ${_fe}/tests/support/PositionLog.cpp
  LIBS tellimor_study_players shell tellimor_options Qt5::Widgets)
set_target_properties(tellimor_study_realenv PROPERTIES AUTOMOC ON)

tellimor_gtest(test_study_poslog
  SOURCES ${_fe}/tests/PositionLogTest.cpp
  LIBS tellimor_study_realenv tellimor_test_log)

find_program(XVFB_RUN xvfb-run)
if(XVFB_RUN)
  add_executable(test_study_frames_e2e ${_fe}/tests/FramesE2ETest.cpp)
  tellimor_gui_only(test_study_frames_e2e)
  set_target_properties(test_study_frames_e2e PROPERTIES AUTOMOC ON)
  target_compile_options(test_study_frames_e2e PRIVATE ${TELLIMOR_WARNINGS})
  target_include_directories(test_study_frames_e2e PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/include)
  target_link_libraries(test_study_frames_e2e PRIVATE tellimor_lrnmode tellimor_study_realenv tellimor_spokencw
    tellimor_test_prompt tellimor_test_log Qt5::Test)
  target_compile_definitions(test_study_frames_e2e PRIVATE TELLIMOR_APP_DIR="${TELLIMOR_APP_DIR}"
    TELLIMOR_ARTIFACTS_DIR="${CMAKE_BINARY_DIR}/test-artifacts")
  add_dependencies(test_study_frames_e2e Audio Norvel Scriba study_images players_images)
  add_test(NAME test_study_frames_e2e
    COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x800x24" $<TARGET_FILE:test_study_frames_e2e>)
  # Alone: the spacing of the starts is timed against the wall clock.
  set_tests_properties(test_study_frames_e2e PROPERTIES TIMEOUT 120 ENVIRONMENT "QT_QPA_PLATFORM=xcb"
    LABELS "gui;study" RUN_SERIAL TRUE)
endif()
