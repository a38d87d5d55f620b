# The record of files set aside that a killed run leaves in a courseware's folder.
tellimor_fuzzer(fuzz_files_aside_recover
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FilesAsideRecoverFuzz.cpp
  LIBS base_app
  INPUTS ${CMAKE_CURRENT_LIST_DIR}/corpus/files_aside_recover ${CMAKE_CURRENT_LIST_DIR}/crashers/files_aside_recover)
