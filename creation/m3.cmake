# The film wizard and the group wizard base, with their tests and the page screenshots.
set(_m3 ${CMAKE_CURRENT_LIST_DIR})

target_sources(tellimor_creation_wizards PRIVATE ${_m3}/WWizardGroupBase.cpp)

tellimor_qttest(test_creation_wizard_pages
  SOURCES ${_m3}/tests/WizardPagesTest.cpp
  LIBS tellimor_creation_wizards tellimor_stavik_test_support tellimor_test_prompt
  DEPENDS Stavik Norvel Vandrel Scriba)
set_tests_properties(test_creation_wizard_pages PROPERTIES LABELS "gui;creation")

target_sources(tellimor_creation_wizards PRIVATE ${_m3}/WSingle2SubsWizard.cpp)

tellimor_qttest(test_creation_film_wizard
  SOURCES ${_m3}/tests/FilmWizardTest.cpp
  LIBS tellimor_creation_wizards tellimor_stavik_test_support tellimor_test_prompt tellimor_testmedia
  DEPENDS Stavik Norvel Vandrel Scriba Audio)
set_tests_properties(test_creation_film_wizard PROPERTIES LABELS "gui;creation")
target_compile_definitions(test_creation_film_wizard PRIVATE TELLIMOR_SHOTS_DIR="${CMAKE_BINARY_DIR}/screenshots/creation")

# Every page of the film and the song wizard drawn by a real X server (Xvfb), kept as pictures
# in build/artifacts/creation/.
find_program(XVFB_RUN xvfb-run)
if(XVFB_RUN)
  add_executable(creation_wizard_screenshots ${_m3}/tests/WizardScreenshots.cpp)
  tellimor_gui_only(creation_wizard_screenshots)
  target_link_libraries(creation_wizard_screenshots PRIVATE tellimor_creation_page_shot)
  set_target_properties(creation_wizard_screenshots PROPERTIES AUTOMOC ON)
  target_compile_options(creation_wizard_screenshots PRIVATE ${TELLIMOR_WARNINGS})
  target_include_directories(creation_wizard_screenshots PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/include)
  target_link_libraries(creation_wizard_screenshots PRIVATE tellimor_creation_wizards tellimor_stavik_test_support
    tellimor_test_prompt tellimor_testmedia Qt5::Test Qt5::Widgets)
  target_compile_definitions(creation_wizard_screenshots PRIVATE TELLIMOR_APP_DIR="${TELLIMOR_APP_DIR}")
  add_dependencies(creation_wizard_screenshots Stavik Norvel Vandrel Scriba Audio)
  add_test(NAME creation_wizard_screenshots
    COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x800x24" $<TARGET_FILE:creation_wizard_screenshots>
      ${CMAKE_BINARY_DIR}/artifacts/creation)
  set_tests_properties(creation_wizard_screenshots PROPERTIES TIMEOUT 180 ENVIRONMENT "QT_QPA_PLATFORM=xcb"
    LABELS "gui;creation")
endif()
