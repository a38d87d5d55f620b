# The subtitle loader: every format, with the charset given and detected.
tellimor_fuzzer(fuzz_scriba_loader
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ScribaLoaderFuzz.cpp
  LIBS scriba_core tellimor_platform
  INPUTS ${CMAKE_CURRENT_LIST_DIR}/corpus/scriba ${CMAKE_CURRENT_LIST_DIR}/crashers/scriba)
