# Wizard bases, shared pages (output place, conclusion), conversion runs and the film and song
# wizards. The wizards' pictures are SVG drawings rendered at build time: banner.png goes to the
# program's images/, the rest is compiled in under ":/images/".
set(_m2 ${CMAKE_CURRENT_LIST_DIR})

tellimor_render_svgs(_m2_banner 600x64 ${_m2}/images/banner.svg)
tellimor_render_svgs(_m2_logos 64 ${_m2}/images/logo1.svg ${_m2}/images/logo2.svg ${_m2}/images/logo3.svg)
tellimor_render_svgs(_m2_marks 160
  ${_m2}/images/watermark1.svg ${_m2}/images/watermark2.svg ${_m2}/images/background.svg)
add_custom_target(tellimor_creation_images ALL DEPENDS ${_m2_banner})

set(_m2_qrc ${CMAKE_CURRENT_BINARY_DIR}/creation_wizard_images.qrc)
set(_m2_qrc_text "<RCC>\n  <qresource prefix=\"/images\">\n")
foreach(png ${_m2_logos} ${_m2_marks})
  get_filename_component(file ${png} NAME)
  string(APPEND _m2_qrc_text "    <file alias=\"${file}\">${png}</file>\n")
endforeach()
string(APPEND _m2_qrc_text "  </qresource>\n</RCC>\n")
file(GENERATE OUTPUT ${_m2_qrc} CONTENT "${_m2_qrc_text}")
set(_m2_qrc_cpp ${CMAKE_CURRENT_BINARY_DIR}/qrc_creation_wizard_images.cpp)
add_custom_command(
  OUTPUT ${_m2_qrc_cpp}
  COMMAND Qt5::rcc --name creation_wizard_images --output ${_m2_qrc_cpp} ${_m2_qrc}
  DEPENDS ${_m2_qrc} ${_m2_logos} ${_m2_marks}
  VERBATIM)

# The conversion page's base sits with the widgets (the progress display reads it).
target_sources(tellimor_creation PRIVATE ${_m2}/VPageConvertBase.cpp)
target_link_libraries(tellimor_creation PUBLIC tellimor_creation_writers)

tellimor_static_library(tellimor_creation_wizards
  SOURCES
    ${_m2}/WWizardBase.cpp
    ${_m2}/VPageSelOutDir.cpp
    ${_m2}/VPageConclusion.cpp
    ${_m2}/VPageConvertRuns.cpp
    ${_m2}/VPageSelAudioStream.cpp
    ${_m2}/VPageChangeMtrlName.cpp
    ${_m2}/WWizardSingleBase.cpp
    ${_m2}/WWizardSnglMusic.cpp
    ${_m2_qrc_cpp}
  LIBS tellimor_creation tellimor_creation_writers shell base_widgets Qt5::Widgets)
set_target_properties(tellimor_creation_wizards PROPERTIES AUTOMOC ON)
add_dependencies(tellimor_creation_wizards tellimor_creation_images)

tellimor_qttest(test_creation_wizard_bases
  SOURCES ${_m2}/tests/WizardBasesTest.cpp
  LIBS tellimor_creation_wizards tellimor_stavik_test_support tellimor_test_prompt tellimor_test_log
  DEPENDS Stavik Norvel)
set_tests_properties(test_creation_wizard_bases PROPERTIES LABELS "gui;creation")

tellimor_qttest(test_creation_convert COST 130
  SOURCES ${_m2}/tests/ConvertPageTest.cpp
  LIBS tellimor_creation_wizards tellimor_stavik_test_support tellimor_test_prompt tellimor_test_log tellimor_testmedia
       tellimor_stall_meter
  DEPENDS Stavik Norvel Scriba Audio Vandrel)
set_tests_properties(test_creation_convert PROPERTIES LABELS "gui;creation")

tellimor_qttest(test_creation_single_base
  SOURCES ${_m2}/tests/SingleBaseTest.cpp
  LIBS tellimor_creation_wizards tellimor_testmedia
  DEPENDS Vandrel Audio)
set_tests_properties(test_creation_single_base PROPERTIES LABELS "gui;creation")

tellimor_qttest(test_creation_song_wizard
  SOURCES ${_m2}/tests/SongWizardTest.cpp
  LIBS tellimor_creation_wizards tellimor_test_prompt tellimor_testmedia
  DEPENDS Vandrel)
set_tests_properties(test_creation_song_wizard PROPERTIES LABELS "gui;creation")

tellimor_unity_alone(${CMAKE_CURRENT_LIST_DIR}/VPageChangeMtrlName.cpp ${CMAKE_CURRENT_LIST_DIR}/VPageConclusion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VPageSelAudioStream.cpp)
