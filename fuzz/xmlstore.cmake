# The XML store's load: every courseware, settings and index file goes through it.
tellimor_fuzzer(fuzz_xmlstore_load
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/XmlStoreLoadFuzz.cpp
  LIBS tellimor_xmlstore
  INPUTS ${CMAKE_CURRENT_LIST_DIR}/corpus/xmlstore ${CMAKE_CURRENT_LIST_DIR}/crashers/xmlstore)

# TinyXML is not built with the sanitizers: its reads past the parse buffer show only under
# valgrind's memcheck.
find_program(TELLIMOR_VALGRIND valgrind)
if(TELLIMOR_VALGRIND AND NOT TELLIMOR_SANITIZE AND NOT TELLIMOR_FUZZ)
  add_test(NAME test_fuzz_xmlstore_load.memcheck
    COMMAND ${TELLIMOR_VALGRIND} --tool=memcheck --error-exitcode=99 --leak-check=no
      $<TARGET_FILE:test_fuzz_xmlstore_load>)
  set_tests_properties(test_fuzz_xmlstore_load.memcheck PROPERTIES TIMEOUT 300 LABELS memcheck)
endif()
