# Outside input of the dictionary and zip libraries: dictd index text and the dictzip header and chunks.
tellimor_fuzzer(fuzz_dictd_index
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DictdIndexFuzz.cpp
  LIBS dict_core
  INPUTS ${CMAKE_CURRENT_LIST_DIR}/corpus/dictd_index ${CMAKE_CURRENT_LIST_DIR}/crashers/dictd_index)
tellimor_fuzzer(fuzz_dictzip
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DictZipFuzz.cpp
  LIBS dict_core
  INPUTS ${CMAKE_CURRENT_LIST_DIR}/corpus/dictzip ${CMAKE_CURRENT_LIST_DIR}/crashers/dictzip)
# The zip library's unpacker on arbitrary archives.
tellimor_fuzzer(fuzz_fennick_unpack
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FennickUnpackFuzz.cpp
  LIBS fennick_core
  INPUTS ${CMAKE_CURRENT_LIST_DIR}/corpus/fennick_unpack ${CMAKE_CURRENT_LIST_DIR}/crashers/fennick_unpack)
