# Library binding frame, the bindings of the courseware data library and the version-2 material
# library, and the courseware and learning-setting adapters.
target_sources(shell PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DllLoadError.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CBaseErrorProcessing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CDllBinding.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CMtrlInfoV3DllWrapper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CPelloryDllWrapper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CICwSetting.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CICwIfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CwAudioLen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CwIfoDlls.cpp)
target_link_libraries(shell PUBLIC base_prompt base_app base_log tellimor_platform Qt5::Widgets ${CMAKE_DL_LIBS})

# Stand-in libraries of the binding tests, each with its entries counted; written next to the
# tests, never into the program folder.
set(_bnd ${CMAKE_CURRENT_LIST_DIR})
set(_bnd_fakes ${CMAKE_CURRENT_BINARY_DIR}/fakes)
function(shell_fake_library name version export inited delay)
  add_library(${name} MODULE ${_bnd}/tests/FakeLibrary.cpp)
  target_compile_options(${name} PRIVATE ${TELLIMOR_WARNINGS})
  target_compile_definitions(${name} PRIVATE FAKE_VERSION=${version} FAKE_EXPORT=${export}
    FAKE_INITED=${inited} FAKE_INIT_DELAY_MS=${delay})
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".so" LIBRARY_OUTPUT_DIRECTORY ${_bnd_fakes}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endfunction()
shell_fake_library(fake_norvel_v2 2 GetIntf false 0)
shell_fake_library(fake_norvel_noexport 3 GetOtherIntf false 0)
shell_fake_library(fake_norvel_inited 3 GetIntf true 0)
shell_fake_library(fake_norvel_slow 3 GetIntf false 100)
shell_fake_library(fake_frame_v3 3 GetIntf false 0)
shell_fake_library(fake_pellory 1 GetIntf false 0)

tellimor_gtest(test_shell_bindings
  SOURCES
    ${_bnd}/tests/BindingTestSupport.cpp
    ${_bnd}/tests/BindingTest.cpp
    ${_bnd}/tests/AdapterTest.cpp
  LIBS shell tellimor_test_prompt tellimor_test_log
  DEPENDS Norvel fake_norvel_v2 fake_norvel_noexport fake_norvel_inited fake_norvel_slow fake_frame_v3 fake_pellory)
target_compile_definitions(test_shell_bindings PRIVATE SHELL_FAKE_DIR="${_bnd_fakes}")

# The LAME encoder's binding.
target_sources(shell PRIVATE ${CMAKE_CURRENT_LIST_DIR}/CLameDllWrapper.cpp)
