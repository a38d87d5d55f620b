# The start of a root with its index: read into the tree and the scan taken in, straight from the
# bytes and through the XML store's document.
tellimor_benchmark(bench_stavik_index
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/StavikIndexBench.cpp
    ${CMAKE_SOURCE_DIR}/manager/CCwTreeItem.cpp
    ${CMAKE_SOURCE_DIR}/manager/CwTreeIndex.cpp
    ${CMAKE_SOURCE_DIR}/manager/CCwIndexStream.cpp
  LIBS tellimor_xmlstore base_global tellimor_platform Qt5::Core)
if(TARGET bench_stavik_index)
  set_target_properties(bench_stavik_index PROPERTIES AUTOMOC ON)
endif()
