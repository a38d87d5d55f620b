# The program: start-up and shutdown, the main window and the study page as a static library,
# and build/app/Tellimor over it. Tests run the same entry in a child process.
tellimor_static_library(tellimor_app
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/app/AppMain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/app/WFormMain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/app/VStudyMain.cpp
  LIBS shell tellimor_lrnmode tellimor_creation_page tellimor_editor tellimor_views tellimor_export
    tellimor_translator tellimor_options base_widgets Qt5::Widgets)
set_target_properties(tellimor_app PROPERTIES AUTOMOC ON)
tellimor_qt_pch(tellimor_app)

# What the program loads by file name is built before it.
set(_prog_libs Audio Zemlin Vandrel Scriba vobsub Norvel Stavik Dict Network Fennick)
foreach(_lib ${_prog_libs})
  if(TARGET ${_lib})
    list(APPEND _prog_deps ${_lib})
  endif()
endforeach()

add_executable(Tellimor ${CMAKE_CURRENT_LIST_DIR}/app/main.cpp)
target_compile_options(Tellimor PRIVATE ${TELLIMOR_WARNINGS})
target_link_libraries(Tellimor PRIVATE tellimor_app)
set_target_properties(Tellimor PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TELLIMOR_APP_DIR})
add_dependencies(Tellimor ${_prog_deps})

# The program's entry with a start-up function that scripts its boxes and closes its window.
add_executable(tellimor_probe ${CMAKE_CURRENT_LIST_DIR}/app/tests/ProbeMain.cpp)
target_compile_options(tellimor_probe PRIVATE ${TELLIMOR_WARNINGS})
target_link_libraries(tellimor_probe PRIVATE tellimor_app tellimor_test_prompt)
add_dependencies(tellimor_probe ${_prog_deps})

tellimor_gtest(test_program_run
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/app/tests/ProgramRunTest.cpp
  LIBS Qt5::Core
  DEPENDS tellimor_probe Tellimor)
target_compile_definitions(test_program_run PRIVATE TELLIMOR_PROBE="$<TARGET_FILE:tellimor_probe>"
  TELLIMOR_SOURCE_DIR="${CMAKE_SOURCE_DIR}")

tellimor_qttest(test_program_window
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/app/tests/StudyPageTest.cpp
  LIBS tellimor_app tellimor_test_prompt tellimor_test_log
  DEPENDS ${_prog_deps} tellimor_demo)
target_compile_definitions(test_program_window PRIVATE TELLIMOR_BINARY_DIR="${CMAKE_BINARY_DIR}")

# The demo courseware, made once the subtitle and courseware data libraries exist.
add_executable(tellimor_make_demo ${CMAKE_CURRENT_LIST_DIR}/tests/MakeDemo.cpp)
target_compile_options(tellimor_make_demo PRIVATE ${TELLIMOR_WARNINGS})
target_link_libraries(tellimor_make_demo PRIVATE tellimor_spokencw)
set(_demo_dir ${CMAKE_BINARY_DIR}/demo)
add_custom_command(OUTPUT ${_demo_dir}/Welcome.mt1 ${_demo_dir}/Welcome.mn1 ${_demo_dir}/Welcome.mh1
    ${_demo_dir}/Welcome.ogg
  COMMAND tellimor_make_demo ${TELLIMOR_APP_DIR} ${_demo_dir}
  DEPENDS tellimor_make_demo Norvel Scriba
  COMMENT "Making the demo courseware")
add_custom_target(tellimor_demo ALL DEPENDS ${_demo_dir}/Welcome.mt1)
