# Block buffers (no Qt); program folders, path and text helpers, hotkeys, position records and
# language tables (Qt Core).
set(_misc ${CMAKE_CURRENT_LIST_DIR})

tellimor_static_library(base_buffers
  SOURCES ${_misc}/CExpDataBuf.cpp
  LIBS Threads::Threads)
target_link_libraries(tellimor_base INTERFACE base_buffers)

tellimor_static_library(base_app
  SOURCES
    ${_misc}/AppDirs.cpp
    ${_misc}/CFilesAside.cpp
    ${_misc}/GlblDefMeta.cpp
    ${_misc}/HotKeyTable.cpp
    ${_misc}/LangTable.cpp
    ${_misc}/PathUtils.cpp
    ${_misc}/TextSplit.cpp
  LIBS Qt5::Core base_global tellimor_platform)

# Qt-dependent base services; later Qt widget areas add themselves here.
add_library(tellimor_base_qt INTERFACE)
target_link_libraries(tellimor_base_qt INTERFACE base_app)

tellimor_gtest(test_base_misc_buffers
  SOURCES ${_misc}/tests/BufferTest.cpp
  LIBS base_buffers)

tellimor_gtest(test_base_misc_app
  SOURCES
    ${_misc}/tests/AppDirsTest.cpp
    ${_misc}/tests/FilesAsideTest.cpp
    ${_misc}/tests/FilesAsideFaultTest.cpp
    ${_misc}/tests/HotKeyTest.cpp
    ${_misc}/tests/LangTest.cpp
    ${_misc}/tests/LangTestEnv.cpp
    ${_misc}/tests/PositionTest.cpp
  LIBS base_app tellimor_test_log)
# Its helpers of files and names are those of the files-aside test beside it.
tellimor_unity_alone(${_misc}/tests/FilesAsideFaultTest.cpp)
