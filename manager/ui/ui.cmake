# libtellimorui.so in the program folder: the widget interfaces declared in include/, with their
# moc output, so that each interface has one meta-object across the program and its libraries.
add_library(tellimor_ui SHARED
  ${CMAKE_CURRENT_LIST_DIR}/TellimorUi.cpp
  ${CMAKE_SOURCE_DIR}/include/StavikWidgets.h
  ${CMAKE_SOURCE_DIR}/include/DictWidgets.h
  ${CMAKE_SOURCE_DIR}/include/NetWidgets.h)
target_compile_options(tellimor_ui PRIVATE ${TELLIMOR_WARNINGS})
set_target_properties(tellimor_ui PROPERTIES AUTOMOC ON OUTPUT_NAME tellimorui
  LIBRARY_OUTPUT_DIRECTORY ${TELLIMOR_APP_DIR}
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
target_include_directories(tellimor_ui PUBLIC ${CMAKE_SOURCE_DIR}/include)
target_link_libraries(tellimor_ui PUBLIC Qt5::Widgets)
target_link_options(tellimor_ui PRIVATE -Wl,--no-undefined)
