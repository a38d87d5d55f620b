# The event-loop stall meter of the GUI tests and benchmarks.
tellimor_static_library(tellimor_stall_meter SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/StallMeter.cpp LIBS Qt5::Core)
set_target_properties(tellimor_stall_meter PROPERTIES AUTOMOC ON)

# No "gui" label: it needs no widget and also runs in the sanitizer pass.
tellimor_qttest(test_base_stall_meter
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/StallMeterTest.cpp
  LIBS tellimor_stall_meter)
set_tests_properties(test_base_stall_meter PROPERTIES LABELS "base")
