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
