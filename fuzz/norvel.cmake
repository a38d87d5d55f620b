# The three courseware files through the courseware object, in learning and in editing mode;
# the two files not fuzzed are the valid companions in corpus/courseware.
foreach(_extn mt1 mn1 mh1)
  tellimor_fuzzer(fuzz_norvel_${_extn}
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/NorvelCoursewareFuzz.cpp
    LIBS tellimor_cwdata
    INPUTS ${CMAKE_CURRENT_LIST_DIR}/corpus/norvel_${_extn} ${CMAKE_CURRENT_LIST_DIR}/crashers/norvel_${_extn})
  foreach(_t fuzz_norvel_${_extn} test_fuzz_norvel_${_extn})
    if(TARGET ${_t})
      target_compile_definitions(${_t} PRIVATE TELLIMOR_CW_EXTN="${_extn}"
        TELLIMOR_CW_COMPANIONS="${CMAKE_CURRENT_LIST_DIR}/corpus/courseware")
    endif()
  endforeach()
endforeach()
