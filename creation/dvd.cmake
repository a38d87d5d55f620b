# The DVD wizard's own pages: disc search, angle choice, ripping and the conclusion.
set(_dvd ${CMAKE_CURRENT_LIST_DIR})

tellimor_static_library(tellimor_creation_dvd
  SOURCES
    ${_dvd}/VPageDVDInput.cpp
    ${_dvd}/VPageDVDSelAngle.cpp
    ${_dvd}/VPageDVDRipping.cpp
    ${_dvd}/VPageDVDConclusion.cpp
  LIBS tellimor_creation_wizards tellimor_creation_records shell base_widgets Qt5::Widgets)
set_target_properties(tellimor_creation_dvd PROPERTIES AUTOMOC ON)

tellimor_qttest(test_creation_dvd_pages
  SOURCES ${_dvd}/tests/DVDPagesTest.cpp
  LIBS tellimor_creation_dvd tellimor_test_prompt tellimor_test_log)
set_tests_properties(test_creation_dvd_pages PROPERTIES LABELS "gui;creation")
