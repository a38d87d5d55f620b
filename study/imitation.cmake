# The first-generation dialogue controller, play buttons and imitation player.
set(_im ${CMAKE_CURRENT_LIST_DIR})

tellimor_static_library(tellimor_study_ctrl1
  SOURCES ${_im}/CPlayCtrlDilg.cpp
  LIBS base_global)

include(${_im}/tests/imitation_tests.cmake)
