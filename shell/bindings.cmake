# Library binding frame, the bindings of the courseware data library and the version-2 material
# library, and the courseware and learning-setting adapters.
target_sources(shell PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DllLoadError.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CDllBinding.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CMtrlInfoV3DllWrapper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CPelloryDllWrapper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CICwSetting.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CICwIfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CwIfoDlls.cpp)
target_link_libraries(shell PUBLIC base_prompt base_log tellimor_platform Qt5::Widgets ${CMAKE_DL_LIBS})
