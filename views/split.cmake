# The courseware splitter: its dialog, the band with the segment model, the strip and the writer.
set(_spl ${CMAKE_CURRENT_LIST_DIR})

tellimor_static_library(tellimor_views_split_model
  SOURCES ${_spl}/SplitModel.h ${_spl}/SplitModel.cpp
  LIBS Qt5::Core)

tellimor_static_library(tellimor_views_split_src
  SOURCES ${_spl}/CFileAudioSrc.h ${_spl}/CFileAudioSrc.cpp
  LIBS tellimor_platform)

tellimor_static_library(tellimor_views_split
  SOURCES
    ${_spl}/SplitEditer.h ${_spl}/SplitEditer.cpp
    ${_spl}/SplitThumbnail.h ${_spl}/SplitThumbnail.cpp
    ${_spl}/CwSplitWriter.h ${_spl}/CwSplitWriter.cpp
    ${_spl}/CwSplitter.h ${_spl}/CwSplitter.cpp
  LIBS tellimor_views_split_model tellimor_views_split_src shell base_widgets base_data base_app tellimor_platform Qt5::Widgets)
set_target_properties(tellimor_views_split PROPERTIES AUTOMOC ON)
target_link_libraries(tellimor_views PUBLIC tellimor_views_split)

tellimor_gtest(test_views_split_model
  SOURCES ${_spl}/tests/SplitModelTest.cpp
  LIBS tellimor_views_split_model)

tellimor_gtest(test_views_split_source
  SOURCES ${_spl}/tests/FileAudioSrcTest.cpp
  LIBS tellimor_views_split_src)

tellimor_static_library(tellimor_views_split_testcw
  SOURCES ${_spl}/tests/SplitCw.h ${_spl}/tests/SplitCw.cpp
  LIBS shell base_data tellimor_platform Qt5::Core)

tellimor_qttest(test_views_splitter COST 140
  SOURCES ${_spl}/tests/SplitterTest.cpp
  LIBS tellimor_views_split tellimor_views_split_testcw tellimor_test_prompt tellimor_test_log
  DEPENDS Norvel Audio
  TIMEOUT 600)
target_compile_definitions(test_views_splitter PRIVATE TELLIMOR_SHOTS_DIR="${CMAKE_BINARY_DIR}/screenshots/splitter")
set_tests_properties(test_views_splitter PROPERTIES LABELS "gui;views")

tellimor_qttest(test_views_split_hostile
  SOURCES ${_spl}/tests/SplitHostileTest.cpp
  LIBS tellimor_views_split tellimor_views_split_testcw tellimor_test_prompt
  DEPENDS Norvel Audio)
set_tests_properties(test_views_split_hostile PROPERTIES LABELS "gui;views")

tellimor_unity_alone(${CMAKE_CURRENT_LIST_DIR}/CwSplitter.cpp)
