# Binding of the courseware manager library, its adapter for the network library and the walks of
# its trees.
target_sources(shell PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CStavikDllWrapper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CStavikUtils.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CQuendelUtils.cpp)
target_link_libraries(shell PUBLIC tellimor_ui)

# A library of the courseware manager's name that answers another interface version.
add_library(fake_stavik_v2 MODULE ${CMAKE_CURRENT_LIST_DIR}/tests/FakeStavikV2.cpp)
set_target_properties(fake_stavik_v2 PROPERTIES PREFIX "" SUFFIX ".so" OUTPUT_NAME Stavik
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/fake_v2)

tellimor_gtest(test_shell_stavik
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/StavikBindingTest.cpp
  LIBS shell tellimor_stavik_test_support tellimor_test_prompt tellimor_test_log
  DEPENDS Stavik Norvel fake_stavik_v2)
target_compile_definitions(test_shell_stavik PRIVATE FAKE_V2_DIR="${CMAKE_CURRENT_BINARY_DIR}/fake_v2")

# The network library's courseware page over this binding.
tellimor_qttest(test_network_manager_page
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/NetworkManagerPageTest.cpp
  LIBS shell tellimor_stavik_test_support tellimor_test_log tellimor_platform tellimor_ui
  DEPENDS Network Stavik Norvel stavik_list_images)
