# Two openings' learning kept over failed saves, joined, and taken onto a history another program
# saved meanwhile (doubled or damaged names among its entries).
tellimor_fuzzer(fuzz_norvel_history_merge
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/NorvelHistoryMergeFuzz.cpp
  LIBS tellimor_cwdata
  INPUTS ${CMAKE_CURRENT_LIST_DIR}/corpus/norvel_history_merge)
