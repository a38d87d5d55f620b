# Start of the program to its window's first show (bench/program_startup.sh runs it). Like the
# other benchmarks, made only when they are built.
if(TELLIMOR_BENCH)
  add_executable(bench_minimal_window ${CMAKE_CURRENT_LIST_DIR}/MinimalWindow.cpp)
  target_link_libraries(bench_minimal_window PRIVATE Qt5::Widgets)
  set_target_properties(bench_minimal_window PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
