# Reading a generated version-2 text material against one fread of the file and a walk over
# its record heads.
if(TARGET pellory_core)
  tellimor_benchmark(bench_pellory
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/PelloryBench.cpp
    LIBS pellory_core tellimor_platform)
endif()
# The read-only getter's load and read walk of a 10,000-dialogue material with its history.
if(TARGET pellory_core)
  tellimor_benchmark(bench_pellory_get
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/PelloryGetBench.cpp
    LIBS pellory_core tellimor_platform)
endif()
