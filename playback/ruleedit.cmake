# The rule editor of the settings file's repeat schemes and the elements of its table.
set(_re ${CMAKE_CURRENT_LIST_DIR})

# The row buttons' icons, drawn as SVG and rendered into the program folder's images/.
tellimor_render_svgs(_ruleedit_pngs 18
  ${_re}/images/common_up.svg
  ${_re}/images/common_down.svg
  ${_re}/images/common_add.svg
  ${_re}/images/common_del.svg)
add_custom_target(ruleedit_images ALL DEPENDS ${_ruleedit_pngs})

tellimor_static_library(playback_ruleedit
  SOURCES ${_re}/TRuleEditorElems.cpp ${_re}/VPlayRepeatRuleEditor.cpp
  LIBS shell base_widgets base_app Qt5::Widgets)
set_target_properties(playback_ruleedit PROPERTIES AUTOMOC ON)
add_dependencies(playback_ruleedit ruleedit_images)

tellimor_qttest(test_playback_ruleedit
  SOURCES ${_re}/tests/RuleEditTest.cpp
  LIBS playback_ruleedit tellimor_settings
  DEPENDS ruleedit_images)
set_tests_properties(test_playback_ruleedit PROPERTIES LABELS "gui;playback")
