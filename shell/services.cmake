# Settings holder, difficulty colours, the service objects handed to libraries and the messages
# for the courseware result codes.
target_sources(shell PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AppSetting.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DiffColor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AppServiceObjects.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CErrorProcessing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SaveErrorText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CwPlace.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CAsideStep.cpp)
target_link_libraries(shell PUBLIC tellimor_settings tellimor_options base_app base_prompt Qt5::Gui)

tellimor_gtest(test_shell_services
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ServicesTest.cpp
  LIBS shell tellimor_test_prompt tellimor_test_log)

tellimor_qttest(test_shell_services_gui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ServicesGuiTest.cpp
  LIBS shell tellimor_test_prompt)

tellimor_qttest(test_shell_aside_step
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/AsideStepTest.cpp
  LIBS shell)
