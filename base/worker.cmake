# Jobs of widgets on threads of their own, answered on the widget's thread.
tellimor_static_library(base_guijob
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CGuiJob.cpp
  LIBS Qt5::Core Threads::Threads)

if(TARGET tellimor_base_qt)
  target_link_libraries(tellimor_base_qt INTERFACE base_guijob)
endif()

tellimor_qttest(test_base_guijob
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/GuiJobTest.cpp
  LIBS base_guijob Qt5::Test)
