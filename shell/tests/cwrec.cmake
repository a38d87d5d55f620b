# Test support that other folders' tests link: the recording pass-through courseware and a maker
# of small courseware without audio.
tellimor_static_library(tellimor_test_cwrec
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/RecordingCwIfo.cpp
  LIBS shell Qt5::Core)

tellimor_gtest(test_shell_cwrec
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/RecordingCwIfoTest.cpp ${CMAKE_CURRENT_LIST_DIR}/LibraryNoteTest.cpp
  LIBS tellimor_test_cwrec tellimor_test_log
  DEPENDS Norvel)
