# The prompt service behind every modal box, chooser and dialog, and its scripted form for tests.
set(_prm ${CMAKE_CURRENT_LIST_DIR})

tellimor_static_library(base_prompt
  SOURCES ${_prm}/PromptService.cpp ${_prm}/ModalHideFilter.cpp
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

# Boxes and dialogs of the Qt service under Xvfb and a window manager, in a program of their own.
add_executable(tellimor_modal_hide_child ${_prm}/tests/ModalHideX11Child.cpp)
target_compile_options(tellimor_modal_hide_child PRIVATE ${TELLIMOR_WARNINGS})
target_link_libraries(tellimor_modal_hide_child PRIVATE base_prompt Qt5::Widgets)
tellimor_gtest(test_base_prompt_x11
  SOURCES ${_prm}/tests/ModalHideX11Test.cpp
  LIBS Qt5::Core)
target_compile_definitions(test_base_prompt_x11 PRIVATE
  TELLIMOR_MODAL_HIDE_CHILD="$<TARGET_FILE:tellimor_modal_hide_child>")
add_dependencies(test_base_prompt_x11 tellimor_modal_hide_child)
