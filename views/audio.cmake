# The editor's audio pages: waveform views with their strategies and sampler, the thumbnail
# strip, the zoom slider and the time scale.
set(_au ${CMAKE_CURRENT_LIST_DIR})

tellimor_render_svgs(_audio_pngs 24 ${_au}/images/common_zoomin.svg ${_au}/images/common_zoomout.svg)
add_custom_target(views_audio_images ALL DEPENDS ${_audio_pngs})

tellimor_static_library(tellimor_views_audio_core
  SOURCES
    ${_au}/AudioDrawWaveform.h ${_au}/AudioDrawWaveform.cpp
    ${_au}/AudioDrawStrategies.h ${_au}/AudioDrawStrategies.cpp
    ${_au}/AudioZoomScale.h ${_au}/AudioZoomScale.cpp
  LIBS tellimor_views_intf shell base_widgets base_app Qt5::Widgets)
set_target_properties(tellimor_views_audio_core PROPERTIES AUTOMOC ON)
add_dependencies(tellimor_views_audio_core views_audio_images)

tellimor_static_library(tellimor_views_audio
  SOURCES
    ${_au}/AudioWaveViews.h ${_au}/AudioWaveViews.cpp
    ${_au}/AudioThumbnail.h ${_au}/AudioThumbnail.cpp
    ${_au}/AudioPage.h ${_au}/AudioPage.cpp
  LIBS tellimor_views_audio_core tellimor_platform Qt5::Widgets)
set_target_properties(tellimor_views_audio PROPERTIES AUTOMOC ON)
tellimor_qt_pch(tellimor_views_audio)
target_link_libraries(tellimor_views PUBLIC tellimor_views_audio)

tellimor_gtest(test_views_audio_logic
  SOURCES ${_au}/tests/AudioLogicTest.cpp
  LIBS tellimor_views_audio tellimor_views_lines_testcw tellimor_fake_decoder tellimor_testmedia tellimor_test_prompt tellimor_test_log
  DEPENDS Norvel Audio)


tellimor_qttest(test_views_audio_page
  SOURCES ${_au}/tests/AudioPageTest.cpp
  LIBS tellimor_views_audio tellimor_views_lines_testcw tellimor_fake_decoder tellimor_test_cwrec tellimor_test_prompt tellimor_test_log
  DEPENDS Norvel views_audio_images)
target_compile_definitions(test_views_audio_page PRIVATE TELLIMOR_SCREENSHOTS="${CMAKE_BINARY_DIR}/screenshots")
set_tests_properties(test_views_audio_page PROPERTIES LABELS "gui;views")
