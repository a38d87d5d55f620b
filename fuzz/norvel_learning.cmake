# A learning save of a valid courseware against a history another program saved meanwhile: the
# check of the files on disk, the merge, the learning carried after a failed save.
tellimor_fuzzer(fuzz_norvel_learning_save
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/NorvelLearningSaveFuzz.cpp
  LIBS tellimor_cwdata
  INPUTS ${CMAKE_CURRENT_LIST_DIR}/corpus/norvel_learning_save ${CMAKE_CURRENT_LIST_DIR}/crashers/norvel_learning_save)
foreach(_t fuzz_norvel_learning_save test_fuzz_norvel_learning_save)
  if(TARGET ${_t})
    target_compile_definitions(${_t} PRIVATE TELLIMOR_CW_COMPANIONS="${CMAKE_CURRENT_LIST_DIR}/corpus/courseware")
  endif()
endforeach()
