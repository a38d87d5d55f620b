# The option file's JSON, the settings file and the VobSub packets of the courseware scripts.
tellimor_fuzzer(fuzz_option_file
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/OptionFileFuzz.cpp
  LIBS tellimor_optcore
  INPUTS ${CMAKE_CURRENT_LIST_DIR}/corpus/option_file ${CMAKE_CURRENT_LIST_DIR}/crashers/option_file)
foreach(_t fuzz_option_file test_fuzz_option_file)
  if(TARGET ${_t})
    target_compile_definitions(${_t} PRIVATE TELLIMOR_OPTION_DEFAULTS="${CMAKE_SOURCE_DIR}/options/default_config.cfg")
  endif()
endforeach()

tellimor_fuzzer(fuzz_settings_file
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SettingsFileFuzz.cpp
  LIBS tellimor_settings
  INPUTS ${CMAKE_CURRENT_LIST_DIR}/corpus/settings_file ${CMAKE_CURRENT_LIST_DIR}/crashers/settings_file)

tellimor_fuzzer(fuzz_vobsub_packet
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/VobSubPacketFuzz.cpp
  LIBS tellimor_cwvobsub
  INPUTS ${CMAKE_CURRENT_LIST_DIR}/corpus/vobsub_packet ${CMAKE_CURRENT_LIST_DIR}/crashers/vobsub_packet)
