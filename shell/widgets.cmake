# The program's small widgets: status bar and indicator, the question box with a never-show
# option, the start-up tips, the about box, and the opener of links and help pages.
tellimor_render_svgs(_shw_question 48 ${CMAKE_CURRENT_LIST_DIR}/images/common_question.svg)
tellimor_render_svgs(_shw_platform 128 ${CMAKE_CURRENT_LIST_DIR}/images/platform.svg)
add_custom_target(tellimor_shell_images ALL DEPENDS ${_shw_question} ${_shw_platform})

target_sources(shell PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/LinkOpener.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TMessageBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VStatusBar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FIntroTips.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TAbout.cpp)
target_link_libraries(shell PUBLIC Qt5::Widgets base_log)
add_dependencies(shell tellimor_shell_images)

tellimor_qttest(test_shell_widgets
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/WidgetsTest.cpp
  LIBS shell tellimor_test_prompt tellimor_test_log
  DEPENDS tellimor_shell_images)
