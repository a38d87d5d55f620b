# In-memory file, MD4 and the file hash, the binary-text codecs and random names.
tellimor_static_library(base_data
  SOURCES
    CMemFileV2.cpp
    Md4.cpp
    CBaseNCodec.cpp
    CGetHash.cpp
    RandomName.cpp
  LIBS base_global tellimor_platform)
target_link_libraries(tellimor_base INTERFACE base_data)

tellimor_gtest(test_base_data
  SOURCES
    tests/MemFileTest.cpp
    tests/HashTest.cpp
    tests/CodecTest.cpp
    tests/RandomNameTest.cpp
  LIBS base_data)
