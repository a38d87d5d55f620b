# The journal that a save of several files leaves beside them while it renames.
tellimor_fuzzer(fuzz_save_journal
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SaveJournalFuzz.cpp
  LIBS tellimor_platform
  INPUTS ${CMAKE_CURRENT_LIST_DIR}/corpus/save_journal)

# The journal found in a courseware's folder, settled beside victim files outside that folder.
tellimor_fuzzer(fuzz_save_journal_settle
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SaveJournalSettleFuzz.cpp
  LIBS tellimor_platform
  INPUTS ${CMAKE_CURRENT_LIST_DIR}/corpus/save_journal_settle)
