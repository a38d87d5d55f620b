# The prompt service behind every modal box, chooser and dialog, and its scripted form for tests.
set(_prm ${CMAKE_CURRENT_LIST_DIR})

tellimor_static_library(base_prompt
  SOURCES ${_prm}/PromptService.cpp
  LIBS Qt5::Widgets base_global)

if(TARGET tellimor_base_qt)
  target_link_libraries(tellimor_base_qt INTERFACE base_prompt)
endif()

# Records every call and answers from a queue; used by the tests of every folder.
tellimor_static_library(tellimor_test_prompt
  SOURCES ${_prm}/tests/ScriptedPrompt.cpp
  LIBS base_prompt)

tellimor_qttest(test_base_prompt
  SOURCES ${_prm}/tests/PromptTest.cpp
  LIBS tellimor_test_prompt tellimor_test_log)
