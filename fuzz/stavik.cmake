# The courseware manager's index file: read, pruned, looked up and written again; the seeds
# have the shape of the index the library writes.
if(TARGET tellimor_xmlstore)
  tellimor_fuzzer(fuzz_stavik_index
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/StavikIndexFuzz.cpp
      ${CMAKE_SOURCE_DIR}/manager/CCwTreeItem.cpp
      ${CMAKE_SOURCE_DIR}/manager/CwTreeIndex.cpp
      ${CMAKE_SOURCE_DIR}/manager/CCwIndexStream.cpp
    LIBS tellimor_xmlstore base_global tellimor_platform Qt5::Core
    INPUTS ${CMAKE_CURRENT_LIST_DIR}/corpus/stavik_index ${CMAKE_CURRENT_LIST_DIR}/crashers/stavik_index)
  foreach(_t fuzz_stavik_index test_fuzz_stavik_index)
    if(TARGET ${_t})
      set_target_properties(${_t} PROPERTIES AUTOMOC ON)
    endif()
  endforeach()
endif()
