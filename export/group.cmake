# The group export: its wizard, its two pages, the group pages and the progress widget.
set(_eg ${CMAKE_CURRENT_LIST_DIR})

tellimor_static_library(tellimor_export_group
  SOURCES
    ${_eg}/FExptProgress.cpp
    ${_eg}/ExptGroupPages.cpp
    ${_eg}/WWizardExptGroup.cpp
  LIBS tellimor_export_editors tellimor_export_engine shell base_widgets base_prompt Qt5::Widgets)
set_target_properties(tellimor_export_group PROPERTIES AUTOMOC ON)

# The wizard's logo is the program's one ":/images/logo1.png", rendered by the creation wizards;
# the test compiles that picture in itself.
set(_eg_qrc ${CMAKE_CURRENT_BINARY_DIR}/export_group_test_images.qrc)
file(GENERATE OUTPUT ${_eg_qrc} CONTENT
  "<RCC>\n  <qresource prefix=\"/images\">\n    <file alias=\"logo1.png\">${TELLIMOR_APP_DIR}/images/logo1.png</file>\n  </qresource>\n</RCC>\n")
set(_eg_qrc_cpp ${CMAKE_CURRENT_BINARY_DIR}/qrc_export_group_test_images.cpp)
add_custom_command(
  OUTPUT ${_eg_qrc_cpp}
  COMMAND Qt5::rcc --name export_group_test_images --output ${_eg_qrc_cpp} ${_eg_qrc}
  DEPENDS ${_eg_qrc} ${TELLIMOR_APP_DIR}/images/logo1.png
  VERBATIM)

tellimor_qttest(test_export_group
  SOURCES ${_eg}/tests/GroupTest.cpp ${_eg_qrc_cpp}
  LIBS tellimor_export_group tellimor_export_tonecw tellimor_settings tellimor_stavik_test_support
    tellimor_test_prompt tellimor_test_log tellimor_stall_meter
  DEPENDS Norvel Pellory Audio Zemlin lame_enc Stavik ruleedit_images)
set_tests_properties(test_export_group PROPERTIES LABELS "gui;export")

tellimor_unity_alone(${CMAKE_CURRENT_LIST_DIR}/WWizardExptGroup.cpp)
