# The study text view: script views with their dialogue items, the position and level columns,
# and the view that joins them.
tellimor_static_library(tellimor_study_textview
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/StudyDraw.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DrawDilgItemLrn.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WDrawScriptLrn.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WDrawLabel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WDrawCwLrn.cpp
  LIBS shell base_widgets base_app base_global Qt5::Widgets)
set_target_properties(tellimor_study_textview PROPERTIES AUTOMOC ON)
tellimor_qt_pch(tellimor_study_textview)

tellimor_static_library(tellimor_study_textview_testsupport
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/support/FakeCwText.cpp
  LIBS tellimor_playback_testsupport Qt5::Widgets)

tellimor_qttest(test_study_textview
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/TextViewTest.cpp
  LIBS tellimor_study_textview tellimor_study_textview_testsupport tellimor_test_log)
set_tests_properties(test_study_textview PROPERTIES LABELS "gui;study")

# Both views drawn by a real X server (Xvfb), kept as pictures in build/screenshots/.
find_program(XVFB_RUN xvfb-run)
if(XVFB_RUN)
  add_executable(textview_screenshots ${CMAKE_CURRENT_LIST_DIR}/tests/TextViewScreenshots.cpp)
  tellimor_gui_only(textview_screenshots)
  set_target_properties(textview_screenshots PROPERTIES AUTOMOC ON)
  target_compile_options(textview_screenshots PRIVATE ${TELLIMOR_WARNINGS})
  target_link_libraries(textview_screenshots PRIVATE tellimor_study_textview tellimor_study_textview_testsupport Qt5::Test)
  add_test(NAME textview_screenshots
    COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x800x24" $<TARGET_FILE:textview_screenshots> ${CMAKE_BINARY_DIR}/screenshots)
  set_tests_properties(textview_screenshots PROPERTIES TIMEOUT 120 ENVIRONMENT "QT_QPA_PLATFORM=xcb" LABELS "gui;study")
endif()
