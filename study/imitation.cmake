# The first-generation dialogue controller, play buttons and imitation player.
set(_im ${CMAKE_CURRENT_LIST_DIR})

tellimor_static_library(tellimor_study_ctrl1
  SOURCES ${_im}/CPlayCtrlDilg.cpp
  LIBS base_global)

tellimor_static_library(tellimor_study_lrn
  SOURCES
    ${_im}/FPlayBttnBase.cpp
    ${_im}/FPlayBttnDilg.cpp
  LIBS tellimor_study tellimor_study_ctrl1 Qt5::Widgets)
set_target_properties(tellimor_study_lrn PROPERTIES AUTOMOC ON)
tellimor_qt_pch(tellimor_study_lrn)


# The imitation player over the imitation sound driver.
tellimor_static_library(tellimor_study_imitate
  SOURCES
    ${_im}/FPlayCwBase.cpp
    ${_im}/FPlayMtrlDilgBase.cpp
    ${_im}/FPlayCwImitate.cpp
  LIBS tellimor_study_lrn playback_imitation shell base_widgets Qt5::Widgets)
set_target_properties(tellimor_study_imitate PROPERTIES AUTOMOC ON)
tellimor_qt_pch(tellimor_study_imitate)

include(${_im}/tests/imitation_tests.cmake)
