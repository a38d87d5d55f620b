# The update wizard: old courseware files and folders into courseware of the current version.
set(_uw ${CMAKE_CURRENT_LIST_DIR})

target_sources(tellimor_creation_wizards PRIVATE
  ${_uw}/CUpdateMtrlListing.cpp
  ${_uw}/VPageUpdateIntro.cpp
  ${_uw}/VPageUpdateInput.cpp
  ${_uw}/VPageUpdateConvert.cpp
  ${_uw}/WWizardUpdate.cpp)

tellimor_qttest(test_creation_update_wizard COST 30
  SOURCES ${_uw}/tests/UpdateWizardTest.cpp
  LIBS tellimor_creation_run_support tellimor_creation_wizards tellimor_stavik_test_support tellimor_test_prompt
    tellimor_test_log
  DEPENDS Stavik Norvel Pellory Audio Vandrel Scriba
  TIMEOUT 180)
set_tests_properties(test_creation_update_wizard PROPERTIES LABELS "gui;creation")

# Without the courseware manager library (its file missing on purpose).
tellimor_qttest(test_creation_update_nomanager
  SOURCES ${_uw}/tests/UpdateNoManagerTest.cpp
  LIBS tellimor_creation_wizards tellimor_stavik_test_support tellimor_test_prompt tellimor_test_log
  DEPENDS Norvel)
set_tests_properties(test_creation_update_nomanager PROPERTIES LABELS "gui;creation")

# Every page of the update wizard drawn by a real X server, kept in build/artifacts/creation/.
if(XVFB_RUN)
  add_executable(creation_update_screenshots ${_uw}/tests/UpdateWizardScreenshots.cpp)
  tellimor_gui_only(creation_update_screenshots)
  target_link_libraries(creation_update_screenshots PRIVATE tellimor_creation_page_shot)
  set_target_properties(creation_update_screenshots PROPERTIES AUTOMOC ON)
  target_compile_options(creation_update_screenshots PRIVATE ${TELLIMOR_WARNINGS})
  target_include_directories(creation_update_screenshots PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/include)
  target_link_libraries(creation_update_screenshots PRIVATE tellimor_creation_run_support tellimor_creation_wizards
    tellimor_stavik_test_support tellimor_test_prompt Qt5::Test Qt5::Widgets)
  add_dependencies(creation_update_screenshots Stavik Norvel Audio Vandrel Scriba)
  add_test(NAME creation_update_screenshots
    COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x800x24" $<TARGET_FILE:creation_update_screenshots>
      ${CMAKE_BINARY_DIR}/artifacts/creation)
  set_tests_properties(creation_update_screenshots PROPERTIES TIMEOUT 180 ENVIRONMENT "QT_QPA_PLATFORM=xcb"
    LABELS "gui;creation")
endif()
