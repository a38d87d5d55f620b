# The update wizard: old courseware files and folders into courseware of the current version.
set(_uw ${CMAKE_CURRENT_LIST_DIR})

target_sources(tellimor_creation_wizards PRIVATE
  ${_uw}/CUpdateMtrlListing.cpp
  ${_uw}/VPageUpdateIntro.cpp
  ${_uw}/VPageUpdateInput.cpp
  ${_uw}/VPageUpdateConvert.cpp
  ${_uw}/WWizardUpdate.cpp)

tellimor_qttest(test_creation_update_wizard
  SOURCES ${_uw}/tests/UpdateWizardTest.cpp
  LIBS tellimor_creation_run_support tellimor_creation_wizards tellimor_stavik_test_support tellimor_test_prompt
    tellimor_test_log
  DEPENDS Stavik Norvel Pellory Audio Vandrel Scriba
  TIMEOUT 180)
set_tests_properties(test_creation_update_wizard PROPERTIES LABELS "gui;creation")
