# The version-2 material file: both loaders, every getter and picture, the in-place save.
tellimor_fuzzer(fuzz_pellory
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PelloryFuzz.cpp
  LIBS pellory_core tellimor_platform
  INPUTS ${CMAKE_CURRENT_LIST_DIR}/corpus/pellory ${CMAKE_CURRENT_LIST_DIR}/crashers/pellory)
