# The play-rule popups: the auto-hide frame, the rule popup base with the paragraph panel, the
# listen-rule popups with the rule-kind table and the extension-rule popup.
tellimor_static_library(playback_popups
  SOURCES
    TAutoHideFrame.cpp
    VRulePrgp.cpp
    WRuleBase.cpp
    WAbsTimeRule.cpp
    PlayDilgRuleKind.cpp
    WDilgRuleSimple.cpp
    WDilgRuleMedium.cpp
    WDilgRuleCmplx.cpp
  LIBS playback_rules playback_ruleedit shell base_global Qt5::Widgets)
set_target_properties(playback_popups PROPERTIES AUTOMOC ON)
tellimor_qt_pch(playback_popups)

include(${CMAKE_CURRENT_SOURCE_DIR}/tests/popups_tests.cmake OPTIONAL)

tellimor_unity_alone(${CMAKE_CURRENT_LIST_DIR}/WDilgRuleCmplx.cpp)
