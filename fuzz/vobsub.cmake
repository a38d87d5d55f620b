# The VobSub loader: .idx/.sub pairs (seeds in corpus/vobsub).
tellimor_fuzzer(fuzz_vobsub_pair
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/VobSubPairFuzz.cpp
  LIBS vobsub_core)
