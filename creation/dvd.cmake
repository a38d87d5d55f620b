# The DVD wizard: its own pages (disc search, angle choice, ripping, conclusion) and the frame
# that adds the pages it shares with the VobSub wizard.
set(_dvd ${CMAKE_CURRENT_LIST_DIR})

tellimor_static_library(tellimor_creation_dvd
  SOURCES
    ${_dvd}/VPageDVDInput.cpp
    ${_dvd}/VPageDVDSelAngle.cpp
    ${_dvd}/VPageDVDRipping.cpp
    ${_dvd}/VPageDVDConclusion.cpp
    ${_dvd}/WWizardDVD.cpp
  LIBS tellimor_creation_wizards tellimor_creation_records shell base_widgets Qt5::Widgets)
set_target_properties(tellimor_creation_dvd PROPERTIES AUTOMOC ON)

tellimor_qttest(test_creation_dvd_pages
  SOURCES ${_dvd}/tests/DVDPagesTest.cpp
  LIBS tellimor_creation_dvd tellimor_test_prompt tellimor_test_log)
set_tests_properties(test_creation_dvd_pages PROPERTIES LABELS "gui;creation")

tellimor_qttest(test_creation_dvd_wizard
  SOURCES ${_dvd}/tests/WizardDVDTest.cpp
  LIBS tellimor_creation_dvd tellimor_test_prompt tellimor_test_log)
set_tests_properties(test_creation_dvd_wizard PROPERTIES LABELS "gui;creation")

# From an ISO image of a made DVD-Video film to a courseware, over the real libraries.
tellimor_qttest(test_creation_dvd_e2e COST 55
  SOURCES ${_dvd}/tests/DVDWizardEndToEndTest.cpp
  LIBS tellimor_creation_dvd vobsub_dvd_fixture tellimor_stavik_test_support tellimor_test_prompt
       tellimor_test_log tellimor_testmedia
  DEPENDS vobsub Vandrel Norvel Audio Stavik
  TIMEOUT 600)
set_tests_properties(test_creation_dvd_e2e PROPERTIES LABELS "gui;creation")

# Every page drawn by a real X server: build/artifacts/creation/dvd-<page>.png.
find_program(XVFB_RUN xvfb-run)
if(XVFB_RUN)
  add_executable(dvd_wizard_screenshots ${_dvd}/tests/DVDWizardScreenshots.cpp)
  tellimor_gui_only(dvd_wizard_screenshots)
  target_link_libraries(dvd_wizard_screenshots PRIVATE tellimor_creation_page_shot)
  set_target_properties(dvd_wizard_screenshots PROPERTIES AUTOMOC ON)
  target_compile_options(dvd_wizard_screenshots PRIVATE ${TELLIMOR_WARNINGS})
  target_include_directories(dvd_wizard_screenshots PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/include)
  target_compile_definitions(dvd_wizard_screenshots PRIVATE TELLIMOR_APP_DIR="${TELLIMOR_APP_DIR}")
  target_link_libraries(dvd_wizard_screenshots PRIVATE tellimor_creation_dvd tellimor_testmedia Qt5::Test)
  add_dependencies(dvd_wizard_screenshots vobsub Vandrel Audio)
  add_test(NAME dvd_wizard_screenshots
    COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x800x24" $<TARGET_FILE:dvd_wizard_screenshots>
            ${CMAKE_BINARY_DIR}/artifacts/creation)
  set_tests_properties(dvd_wizard_screenshots PROPERTIES TIMEOUT 120 ENVIRONMENT "QT_QPA_PLATFORM=xcb"
                       LABELS "gui;creation")
endif()

tellimor_unity_alone(${CMAKE_CURRENT_LIST_DIR}/VPageDVDConclusion.cpp ${CMAKE_CURRENT_LIST_DIR}/VPageDVDRipping.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VPageDVDSelAngle.cpp ${CMAKE_CURRENT_LIST_DIR}/WWizardDVD.cpp)
