# Keeps every top-level window inside the available area of its screen.
set(_scp ${CMAKE_CURRENT_LIST_DIR})

tellimor_static_library(base_screenplace
  SOURCES ${_scp}/ScreenPlace.cpp
  LIBS Qt5::Widgets)

if(TARGET tellimor_base_qt)
  target_link_libraries(tellimor_base_qt INTERFACE base_screenplace)
endif()

tellimor_qttest(test_base_screen_place
  SOURCES ${_scp}/tests/ScreenPlaceTest.cpp
  LIBS base_screenplace)
