# Tests of the translator against a local service on 127.0.0.1.
tellimor_static_library(tellimor_test_transsvc
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/LocalService.cpp
  LIBS tellimor_translator tellimor_options Qt5::Network)
target_compile_definitions(tellimor_test_transsvc PRIVATE TELLIMOR_APP_DIR="${TELLIMOR_APP_DIR}")

tellimor_gtest(test_translator
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TranslatorTest.cpp
  LIBS tellimor_translator tellimor_test_transsvc tellimor_test_log
  DEPENDS tellimor_http Zemlin)
target_compile_definitions(test_translator PRIVATE TELLIMOR_HTTP_FILE="$<TARGET_FILE_NAME:tellimor_http>")

tellimor_gtest(test_translator_cw
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CwTranslatorTest.cpp
  LIBS tellimor_translator tellimor_test_transsvc tellimor_test_cwrec tellimor_test_log
  DEPENDS Norvel tellimor_http)
