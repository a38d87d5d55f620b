# Common widgets: language pickers, message widgets, small common widgets and time texts, text
# items with tight bounds, click-to-position sliders and the volume control. Their icons are
# drawn as SVG, rendered to PNG at build time, compiled in as Qt resources and copied into the
# program folder's images/.
set(_wdg ${CMAKE_CURRENT_LIST_DIR})

add_executable(tellimor_svg2png ${_wdg}/images/SvgToPng.cpp)
target_compile_options(tellimor_svg2png PRIVATE ${TELLIMOR_WARNINGS})
target_include_directories(tellimor_svg2png PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(tellimor_svg2png PRIVATE Qt5::Svg Qt5::Gui tellimor_platform)
tellimor_build_tool(tellimor_svg2png)

# Renders each SVG to <binary dir>/rendered/<name>.png of size x size (or "WxH") pixels and into
# the program folder's images/, all of one call in one run of the renderer. The PNG paths are
# returned in out_var.
function(tellimor_render_svgs out_var size)
  set(outs)
  set(copies)
  set(rendered ${CMAKE_CURRENT_BINARY_DIR}/rendered)
  foreach(svg ${ARGN})
    get_filename_component(name ${svg} NAME_WE)
    list(APPEND outs ${rendered}/${name}.png)
    list(APPEND copies ${TELLIMOR_APP_DIR}/images/${name}.png)
  endforeach()
  list(LENGTH outs count)
  add_custom_command(
    OUTPUT ${outs} ${copies}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:tellimor_svg2png> ${size} ${rendered} ${TELLIMOR_APP_DIR}/images -- ${ARGN}
    DEPENDS ${ARGN} tellimor_svg2png
    COMMENT "Rendering ${count} icons at ${size}"
    VERBATIM)
  set(${out_var} ${outs} PARENT_SCOPE)
endfunction()

# Compiles the PNGs into a Qt resource named "name" (files at the root, ":/<file name>") and
# returns the generated source in out_var.
function(tellimor_png_resource out_var name)
  set(qrc ${CMAKE_CURRENT_BINARY_DIR}/${name}.qrc)
  set(content "<RCC>\n  <qresource prefix=\"/\">\n")
  foreach(png ${ARGN})
    get_filename_component(file ${png} NAME)
    string(APPEND content "    <file alias=\"${file}\">${png}</file>\n")
  endforeach()
  string(APPEND content "  </qresource>\n</RCC>\n")
  file(GENERATE OUTPUT ${qrc} CONTENT "${content}")
  set(cpp ${CMAKE_CURRENT_BINARY_DIR}/qrc_${name}.cpp)
  add_custom_command(
    OUTPUT ${cpp}
    COMMAND Qt5::rcc --name ${name} --output ${cpp} ${qrc}
    DEPENDS ${qrc} ${ARGN}
    VERBATIM)
  set(${out_var} ${cpp} PARENT_SCOPE)
endfunction()

tellimor_render_svgs(_wdg_pngs 32
  ${_wdg}/images/imit_on.svg
  ${_wdg}/images/imit_off.svg
  ${_wdg}/images/common_sound.svg
  ${_wdg}/images/common_soundoff.svg
  ${_wdg}/images/common_micro.svg
  ${_wdg}/images/common_microoff.svg)
tellimor_png_resource(_wdg_qrc base_widgets ${_wdg_pngs})

tellimor_static_library(base_widgets
  SOURCES
    ${_wdg}/TPickLang.cpp
    ${_wdg}/TDispMsg.cpp
    ${_wdg}/TCommonWidgets.cpp
    ${_wdg}/TGraphicsTextItem.cpp
    ${_wdg}/QZelSlider.cpp
    ${_wdg}/TSoundVolume.cpp
    ${_wdg}/TWidgetResources.cpp
    ${_wdg}/ImageIcon.cpp
    ${_wdg_qrc}
  LIBS Qt5::Widgets base_app)
set_target_properties(base_widgets PROPERTIES AUTOMOC ON)
tellimor_qt_pch(base_widgets)

if(TARGET tellimor_base_qt)
  target_link_libraries(tellimor_base_qt INTERFACE base_widgets)
endif()

tellimor_qttest(test_widgets_lang
  SOURCES ${_wdg}/tests/WidgetLangTest.cpp
  LIBS base_widgets)

tellimor_qttest(test_widgets_common
  SOURCES ${_wdg}/tests/WidgetCommonTest.cpp
  LIBS base_widgets)

tellimor_qttest(test_widgets_text
  SOURCES ${_wdg}/tests/WidgetTextItemTest.cpp
  LIBS base_widgets)

tellimor_qttest(test_widgets_slider
  SOURCES ${_wdg}/tests/WidgetSliderTest.cpp
  LIBS base_widgets)

tellimor_qttest(test_script_fonts
  SOURCES ${_wdg}/tests/ScriptFontsTest.cpp
  LIBS Qt5::Gui)
