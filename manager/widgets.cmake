# The list widgets of Stavik.so: tree models, the local, network and check-box lists and the
# library picker. Their icons are drawn as SVG and rendered into the program folder's images/;
# the open-courseware icon is also kept under the exact name "list_bookopen", and the menu icon
# is compiled in as ":/menu/upload.png".
set(_stvw ${CMAKE_CURRENT_LIST_DIR})

tellimor_render_svgs(_stvw_pngs 32
  ${_stvw}/images/list_lib.svg
  ${_stvw}/images/list_libopen.svg
  ${_stvw}/images/list_book.svg
  ${_stvw}/images/list_bookopen.svg
  ${_stvw}/images/net_upload.svg
  ${_stvw}/images/net_download.svg
  ${_stvw}/images/upload.svg)
add_custom_command(
  OUTPUT ${TELLIMOR_APP_DIR}/images/list_bookopen
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_BINARY_DIR}/rendered/list_bookopen.png
          ${TELLIMOR_APP_DIR}/images/list_bookopen
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/rendered/list_bookopen.png
  VERBATIM)
add_custom_target(stavik_list_images ALL DEPENDS ${_stvw_pngs} ${TELLIMOR_APP_DIR}/images/list_bookopen)

set(_stvw_qrc ${CMAKE_CURRENT_BINARY_DIR}/stavik_menu.qrc)
file(GENERATE OUTPUT ${_stvw_qrc} CONTENT
  "<RCC>\n  <qresource prefix=\"/menu\">\n    <file alias=\"upload.png\">${CMAKE_CURRENT_BINARY_DIR}/rendered/upload.png</file>\n  </qresource>\n</RCC>\n")
set(_stvw_qrc_cpp ${CMAKE_CURRENT_BINARY_DIR}/qrc_stavik_menu.cpp)
add_custom_command(
  OUTPUT ${_stvw_qrc_cpp}
  COMMAND Qt5::rcc --name stavik_menu --output ${_stvw_qrc_cpp} ${_stvw_qrc}
  DEPENDS ${_stvw_qrc} ${CMAKE_CURRENT_BINARY_DIR}/rendered/upload.png
  VERBATIM)

target_sources(Stavik PRIVATE
  ${_stvw}/ListEnv.cpp
  ${_stvw}/CListTreeNode.cpp
  ${_stvw}/CListTreeModelBase.cpp
  ${_stvw}/CListAllLrnModel.cpp
  ${_stvw}/WCwListAll.cpp
  ${_stvw}/CListAllNetModel.cpp
  ${_stvw}/CListNetCwSttsDelegate.cpp
  ${_stvw}/CListNetCtl.cpp
  ${_stvw}/WListAllNet.cpp
  ${_stvw}/CListCheckable.cpp
  ${_stvw}/WCwListCheckable.cpp
  ${_stvw}/TListLibTreeModel.cpp
  ${_stvw}/WCwListLib.cpp
  ${_stvw_qrc_cpp})
add_dependencies(Stavik stavik_list_images)

tellimor_qttest(test_stavik_lists
  SOURCES ${_stvw}/tests/ListWidgetsTest.cpp
  LIBS tellimor_stavik_test_support tellimor_ui
  DEPENDS Stavik Norvel stavik_list_images)
