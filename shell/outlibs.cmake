# Bindings of the outside dictionary, network, MP3-length, zip and VobSub libraries, the DVD
# ripper's callback and the messages of their result codes.
target_sources(shell PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CHeldSink.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CDictDllWrapper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CNetworkDllWrapper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZemlinDllWrapper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZemlinErrorProcessing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CFennickDllWrapper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CVobSubLoaderDllWrapper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CDVDRipperCallback.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TVobSubLoader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TDVDRipper.cpp)

# Stand-in libraries of these tests, written next to the tests, never into the program folder.
set(_olb ${CMAKE_CURRENT_LIST_DIR})
set(_olb_fakes ${CMAKE_CURRENT_BINARY_DIR}/fakes)
function(shell_outlib_fake name source)
  add_library(${name} MODULE ${_olb}/tests/${source})
  target_compile_options(${name} PRIVATE ${TELLIMOR_WARNINGS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/include)
  target_link_libraries(${name} PRIVATE Qt5::Widgets Threads::Threads)
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".so" LIBRARY_OUTPUT_DIRECTORY ${_olb_fakes}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endfunction()
shell_outlib_fake(fake_dict FakeDict.cpp)
shell_outlib_fake(fake_network FakeNetwork.cpp)
shell_outlib_fake(fake_vobsub FakeVobSub.cpp)

tellimor_gtest(test_shell_outlibs
  SOURCES
    ${_olb}/tests/BindingTestSupport.cpp
    ${_olb}/tests/OutLibsBindingTest.cpp
    ${_olb}/tests/VobSubBindingTest.cpp
  LIBS shell tellimor_test_prompt tellimor_test_log
  DEPENDS Zemlin vobsub fake_dict fake_network fake_vobsub fake_pellory fake_norvel_noexport fake_frame_v3)
target_compile_definitions(test_shell_outlibs PRIVATE SHELL_FAKE_DIR="${_olb_fakes}")

tellimor_unity_alone(${CMAKE_CURRENT_LIST_DIR}/tests/VobSubBindingTest.cpp)
