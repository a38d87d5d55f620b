# Binding of the subtitle loader library, the texts of its result codes and the charset picker.
target_sources(shell PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CScribaLoaderDllWrapper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScribaErrorProcessing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TPickCharset.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TPickCharsetDilg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CharsetChoice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PickedFileCheck.cpp)
target_link_libraries(shell PUBLIC base_widgets base_prompt base_log base_guijob)

# Stand-ins of the subtitle library whose detector answers the candidates a test sets; written
# next to the tests, never into the program folder.
set(_sbr ${CMAKE_CURRENT_LIST_DIR})
set(_sbr_fakes ${CMAKE_CURRENT_BINARY_DIR}/fakes)
function(shell_fake_scriba name version export)
  add_library(${name} MODULE ${_sbr}/tests/FakeScriba.cpp)
  target_compile_options(${name} PRIVATE ${TELLIMOR_WARNINGS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/include)
  target_compile_definitions(${name} PRIVATE FAKE_VERSION=${version} FAKE_EXPORT=${export})
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".so" LIBRARY_OUTPUT_DIRECTORY ${_sbr_fakes}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endfunction()
shell_fake_scriba(fake_scriba 1 GetIntf)
shell_fake_scriba(fake_scriba_v2 2 GetIntf)
shell_fake_scriba(fake_scriba_noexport 1 GetScribaIntf)

tellimor_gtest(test_shell_scriba
  SOURCES
    ${_sbr}/tests/BindingTestSupport.cpp
    ${_sbr}/tests/ScribaBindingTest.cpp
  LIBS shell tellimor_test_prompt tellimor_test_log
  DEPENDS Scriba fake_scriba fake_scriba_v2 fake_scriba_noexport)
target_compile_definitions(test_shell_scriba PRIVATE SHELL_FAKE_DIR="${_sbr_fakes}")

tellimor_qttest(test_shell_charset
  SOURCES
    ${_sbr}/tests/BindingTestSupport.cpp
    ${_sbr}/tests/PickCharsetTest.cpp
  LIBS shell tellimor_test_prompt tellimor_test_log ${CMAKE_DL_LIBS}
  DEPENDS Scriba fake_scriba)
target_compile_definitions(test_shell_charset PRIVATE SHELL_FAKE_DIR="${_sbr_fakes}")
