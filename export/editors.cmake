# The export's output widgets and rule editors, and their widget tests.
set(_ed ${CMAKE_CURRENT_LIST_DIR})

tellimor_static_library(tellimor_export_editors
  SOURCES
    ${_ed}/ExptOutputDir.cpp
    ${_ed}/ExptRulePrgp.cpp
    ${_ed}/ExptTxtRuleEdit.cpp
    ${_ed}/RuleEditTime.cpp
    ${_ed}/RuleSchemeChooser.cpp
    ${_ed}/RuleEditDilgKinds.cpp
    ${_ed}/RuleEditDilg.cpp
    ${_ed}/StudyModeBox.cpp
    ${_ed}/CwLoadAside.cpp
  LIBS tellimor_export_engine playback_rules playback_ruleedit shell base_app base_prompt base_guijob Qt5::Widgets)
set_target_properties(tellimor_export_editors PROPERTIES AUTOMOC ON)

tellimor_qttest(test_export_editors
  SOURCES ${_ed}/tests/EditorsTest.cpp
  LIBS tellimor_export_editors tellimor_export_tonecw tellimor_settings tellimor_test_prompt tellimor_test_log
  DEPENDS Norvel Pellory ruleedit_images)
set_tests_properties(test_export_editors PROPERTIES LABELS "gui;export")
