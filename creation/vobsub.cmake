# The VobSub writer and the VobSub wizard with its language-index page.
set(_vs ${CMAKE_CURRENT_LIST_DIR})

target_sources(tellimor_creation_writers PRIVATE ${_vs}/CVobSubToMtrl.cpp)

tellimor_gtest(test_creation_vobsub_writer
  SOURCES ${_vs}/tests/VobSubToMtrlTest.cpp
  LIBS tellimor_creation_writers tellimor_test_prompt tellimor_test_log tellimor_testmedia
  DEPENDS Norvel vobsub Audio)

# The language-index page and its selectors (also a page of the DVD wizard), and the wizard.
target_sources(tellimor_creation_wizards PRIVATE
  ${_vs}/TSelVobSubLangIndx.cpp
  ${_vs}/VPageVobSubSelLangIndx.cpp
  ${_vs}/WWizardVobSub.cpp)

tellimor_qttest(test_creation_vobsub_wizard COST 35
  SOURCES ${_vs}/tests/VobSubWizardTest.cpp
  LIBS tellimor_creation_wizards tellimor_stavik_test_support tellimor_test_prompt tellimor_test_log
       tellimor_testmedia tellimor_stall_meter
  DEPENDS vobsub Vandrel Norvel Audio Stavik fake_vobsub)
target_compile_definitions(test_creation_vobsub_wizard PRIVATE FAKE_VOBSUB_SO="$<TARGET_FILE:fake_vobsub>")
set_tests_properties(test_creation_vobsub_wizard PROPERTIES LABELS "gui;creation")

tellimor_unity_alone(${CMAKE_CURRENT_LIST_DIR}/CVobSubToMtrl.cpp)
