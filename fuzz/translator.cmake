# The translation service's reply.
tellimor_fuzzer(fuzz_trans_reply
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TransReplyFuzz.cpp
  LIBS tellimor_trans_reply
  INPUTS ${CMAKE_CURRENT_LIST_DIR}/corpus/trans_reply ${CMAKE_CURRENT_LIST_DIR}/crashers/trans_reply)
