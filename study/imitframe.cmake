# The first-generation frames and the imitation frame, kind 2 of the learning-mode factory.
set(_if ${CMAKE_CURRENT_LIST_DIR})

target_sources(tellimor_lrnmode PRIVATE
  ${_if}/TLrnModeDilgBase.h
  ${_if}/TLrnModeDilgBase.cpp
  ${_if}/TLrnModeImitateV3.h
  ${_if}/TLrnModeImitateV3.cpp)
target_link_libraries(tellimor_lrnmode PUBLIC tellimor_study_imitate)

tellimor_qttest(test_study_imitate_frame
  SOURCES ${_if}/tests/ImitateFrameTest.cpp
  LIBS tellimor_lrnmode tellimor_study_textview_testsupport playback_imitation_testsupport tellimor_test_prompt
       tellimor_test_log)
set_tests_properties(test_study_imitate_frame PROPERTIES LABELS "gui;study")

# The frame drawn by a real X server (Xvfb), kept as build/test-artifacts/imitation_frame.png.
find_program(XVFB_RUN xvfb-run)
if(XVFB_RUN)
  add_executable(imitate_frame_screenshot ${_if}/tests/ImitateFrameScreenshot.cpp)
  tellimor_gui_only(imitate_frame_screenshot)
  target_compile_options(imitate_frame_screenshot PRIVATE ${TELLIMOR_WARNINGS})
  target_link_libraries(imitate_frame_screenshot PRIVATE tellimor_lrnmode tellimor_study_textview_testsupport
                        playback_imitation_testsupport tellimor_test_prompt Qt5::Test)
  target_compile_definitions(imitate_frame_screenshot PRIVATE TELLIMOR_APP_DIR="${TELLIMOR_APP_DIR}")
  add_test(NAME imitate_frame_screenshot
    COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x800x24" $<TARGET_FILE:imitate_frame_screenshot>
            ${CMAKE_BINARY_DIR}/test-artifacts/imitation_frame.png)
  set_tests_properties(imitate_frame_screenshot PROPERTIES TIMEOUT 120 ENVIRONMENT "QT_QPA_PLATFORM=xcb"
                       LABELS "gui;study")
endif()
