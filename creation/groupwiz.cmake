# The group film and group song wizards, their tests and the page screenshots.
set(_gw ${CMAKE_CURRENT_LIST_DIR})

target_sources(tellimor_creation_wizards PRIVATE ${_gw}/WGroup2SubsWizard.h ${_gw}/WGroup2SubsWizard.cpp
  ${_gw}/WWizardGroupMusic.h ${_gw}/WWizardGroupMusic.cpp)

tellimor_qttest(test_creation_group_wizards
  SOURCES ${_gw}/tests/GroupWizardTest.cpp
  LIBS tellimor_creation_run_support tellimor_creation_wizards tellimor_test_prompt tellimor_testmedia
  DEPENDS Stavik Norvel Vandrel Scriba Audio
  TIMEOUT 300)
set_tests_properties(test_creation_group_wizards PROPERTIES LABELS "gui;creation")

# Every page of both group wizards drawn by a real X server (Xvfb), kept in build/artifacts/creation/.
find_program(XVFB_RUN xvfb-run)
if(XVFB_RUN)
  add_executable(creation_group_wizard_screenshots ${_gw}/tests/GroupWizardScreenshots.cpp)
  tellimor_gui_only(creation_group_wizard_screenshots)
  target_link_libraries(creation_group_wizard_screenshots PRIVATE tellimor_creation_page_shot)
  set_target_properties(creation_group_wizard_screenshots PROPERTIES AUTOMOC ON)
  target_compile_options(creation_group_wizard_screenshots PRIVATE ${TELLIMOR_WARNINGS})
  target_include_directories(creation_group_wizard_screenshots PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/include)
  target_link_libraries(creation_group_wizard_screenshots PRIVATE tellimor_creation_run_support
    tellimor_creation_wizards tellimor_test_prompt tellimor_testmedia Qt5::Test Qt5::Widgets)
  target_compile_definitions(creation_group_wizard_screenshots PRIVATE TELLIMOR_APP_DIR="${TELLIMOR_APP_DIR}")
  add_dependencies(creation_group_wizard_screenshots Stavik Norvel Vandrel Scriba Audio)
  add_test(NAME creation_group_wizard_screenshots
    COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x800x24" $<TARGET_FILE:creation_group_wizard_screenshots>
      ${CMAKE_BINARY_DIR}/artifacts/creation)
  set_tests_properties(creation_group_wizard_screenshots PROPERTIES TIMEOUT 180 ENVIRONMENT "QT_QPA_PLATFORM=xcb"
    LABELS "gui;creation")
endif()
