# Update of version-2 material into a courseware and the messages of the version-2 result codes.
target_sources(shell PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CMtrlV2ErrorProcessing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CMtrlUpdate.cpp)

# The version-2 material library of the update tests: serves fixed materials from memory.
set(_v2up_fakes ${CMAKE_CURRENT_BINARY_DIR}/v2up_fakes)
add_library(fake_pellory_v2 MODULE ${CMAKE_CURRENT_LIST_DIR}/tests/FakePelloryV2.cpp)
target_compile_options(fake_pellory_v2 PRIVATE ${TELLIMOR_WARNINGS})
target_include_directories(fake_pellory_v2 PRIVATE ${CMAKE_SOURCE_DIR}/include)
set_target_properties(fake_pellory_v2 PROPERTIES PREFIX "" SUFFIX ".so" LIBRARY_OUTPUT_DIRECTORY ${_v2up_fakes}
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)

tellimor_gtest(test_shell_mtrl_update
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/BindingTestSupport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/MtrlUpdateTest.cpp
  LIBS shell tellimor_testmedia tellimor_test_prompt tellimor_test_log
  DEPENDS Norvel Audio fake_pellory_v2)
target_compile_definitions(test_shell_mtrl_update PRIVATE
  SHELL_FAKE_DIR="${_v2up_fakes}")
