# The courseware manager's index file: read, pruned, looked up and written again.
if(TARGET tellimor_xmlstore)
  tellimor_fuzzer(fuzz_stavik_index
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/StavikIndexFuzz.cpp
      ${CMAKE_SOURCE_DIR}/manager/CCwTreeItem.cpp
      ${CMAKE_SOURCE_DIR}/manager/CwTreeIndex.cpp
    LIBS tellimor_xmlstore base_global tellimor_platform Qt5::Core)
  if(TARGET fuzz_stavik_index)
    set_target_properties(fuzz_stavik_index PROPERTIES AUTOMOC ON)
  endif()
endif()
