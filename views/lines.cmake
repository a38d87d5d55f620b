# Line operations of the editor's dialogue and translation modes.
tellimor_static_library(tellimor_views_lines
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CTrgtDilgOper.h
    ${CMAKE_CURRENT_LIST_DIR}/CTrgtDilgOper.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CTranDilgOper.h
    ${CMAKE_CURRENT_LIST_DIR}/CTranDilgOper.cpp
  LIBS base_app Qt5::Core)
target_link_libraries(tellimor_views PUBLIC tellimor_views_lines)

# Small courseware written and loaded through the built Norvel.so; also used by editor/ tests.
tellimor_static_library(tellimor_views_lines_testcw
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/LinesCw.h ${CMAKE_CURRENT_LIST_DIR}/tests/LinesCw.cpp
  LIBS shell base_data tellimor_tone_ogg Qt5::Core)
target_compile_definitions(tellimor_views_lines_testcw PRIVATE TELLIMOR_APP_DIR="${TELLIMOR_APP_DIR}")

tellimor_gtest(test_views_lines
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/TrgtDilgOperTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/TranDilgOperTest.cpp
  LIBS tellimor_views_lines tellimor_views_lines_testcw tellimor_test_prompt tellimor_test_log
  DEPENDS Norvel)
