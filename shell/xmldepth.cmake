# Every reader of the program's XML files, and the option file's reader, on deeply nested files:
# the courseware scripts through Norvel.so, the library index, the settings file, the option
# file and the version-2 material history.
tellimor_gtest(test_xml_depth_callers
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/XmlDepthCallersTest.cpp
    ${CMAKE_SOURCE_DIR}/manager/CCwTreeItem.cpp
    ${CMAKE_SOURCE_DIR}/manager/CwTreeIndex.cpp
    ${CMAKE_SOURCE_DIR}/manager/CCwIndexStream.cpp
  LIBS tellimor_norvel_test_support tellimor_settings tellimor_optcore pellory_core tellimor_xmlstore
    base_global tellimor_platform Qt5::Core
  DEPENDS Norvel)
set_target_properties(test_xml_depth_callers PROPERTIES AUTOMOC ON)
