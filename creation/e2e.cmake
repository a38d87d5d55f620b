# Whole creation runs on the real libraries, and the support they share with the benchmark.
set(_e2e ${CMAKE_CURRENT_LIST_DIR})

tellimor_static_library(tellimor_creation_run_support
  SOURCES ${_e2e}/tests/CreationRunSupport.cpp
  LIBS tellimor_creation_wizards tellimor_stavik_test_support tellimor_testmedia PkgConfig::VORBIS Qt5::Widgets)

tellimor_qttest(test_creation_run
  SOURCES ${_e2e}/tests/CreationRunTest.cpp
  LIBS tellimor_creation_run_support tellimor_creation_wizards tellimor_test_prompt
  DEPENDS Vandrel Norvel Scriba Audio Stavik
  TIMEOUT 300)
set_tests_properties(test_creation_run PROPERTIES LABELS "gui;creation")
