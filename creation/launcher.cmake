# The creation page: one entry per creation wizard, behind the factory of IWCwCreate.h. Its icons
# are SVG drawings rendered at build time into the program's images/.
set(_lch ${CMAKE_CURRENT_LIST_DIR})

tellimor_render_svgs(_lch_icons 48
  ${_lch}/images/create_sing2subs.svg ${_lch}/images/create_snglmusic.svg ${_lch}/images/create_DVD.svg
  ${_lch}/images/create_vobsub.svg ${_lch}/images/create_group2subs.svg ${_lch}/images/create_groupmusic.svg
  ${_lch}/images/create_update.svg ${_lch}/images/create_load.svg ${_lch}/images/main_return.svg)
add_custom_target(tellimor_creation_page_images ALL DEPENDS ${_lch_icons})

tellimor_static_library(tellimor_creation_page
  SOURCES ${_lch}/IWCwCreate.h ${_lch}/WElement.cpp ${_lch}/WMtrlCreateMain.cpp
  LIBS tellimor_creation_dvd tellimor_creation_wizards base_widgets Qt5::Widgets)
set_target_properties(tellimor_creation_page PROPERTIES AUTOMOC ON)
add_dependencies(tellimor_creation_page tellimor_creation_page_images)

tellimor_qttest(test_creation_launcher
  SOURCES ${_lch}/tests/LauncherTest.cpp
  LIBS tellimor_creation_page tellimor_test_prompt tellimor_test_log
  DEPENDS tellimor_creation_page_images)
set_tests_properties(test_creation_launcher PROPERTIES LABELS "gui;creation")

# The small slots by which the wizard pages re-evaluate their completeness.
tellimor_qttest(test_creation_page_slots
  SOURCES ${_lch}/tests/PageSlotsTest.cpp
  LIBS tellimor_creation_wizards tellimor_test_prompt tellimor_test_log tellimor_testmedia
  DEPENDS Vandrel Audio)
set_tests_properties(test_creation_page_slots PROPERTIES LABELS "gui;creation")

# The page drawn by a real X server: build/artifacts/creation/launcher.png.
find_program(XVFB_RUN xvfb-run)
if(XVFB_RUN)
  add_executable(creation_launcher_screenshot ${_lch}/tests/LauncherScreenshot.cpp)
  tellimor_gui_only(creation_launcher_screenshot)
  target_link_libraries(creation_launcher_screenshot PRIVATE tellimor_creation_page_shot)
  set_target_properties(creation_launcher_screenshot PROPERTIES AUTOMOC ON)
  target_compile_options(creation_launcher_screenshot PRIVATE ${TELLIMOR_WARNINGS})
  target_include_directories(creation_launcher_screenshot PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/include)
  target_compile_definitions(creation_launcher_screenshot PRIVATE TELLIMOR_APP_DIR="${TELLIMOR_APP_DIR}")
  target_link_libraries(creation_launcher_screenshot PRIVATE tellimor_creation_page Qt5::Test Qt5::Widgets)
  add_dependencies(creation_launcher_screenshot tellimor_creation_page_images)
  add_test(NAME creation_launcher_screenshot
    COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x800x24" $<TARGET_FILE:creation_launcher_screenshot>
            ${CMAKE_BINARY_DIR}/artifacts/creation)
  set_tests_properties(creation_launcher_screenshot PROPERTIES TIMEOUT 60 ENVIRONMENT "QT_QPA_PLATFORM=xcb"
                       LABELS "gui;creation")
endif()
