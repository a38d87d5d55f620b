# Stand-in kept until the real VobSub decoder links: VobSub pictures.
set(_standin ${CMAKE_CURRENT_LIST_DIR})
set(CWDATA_STANDIN_SOURCES
  ${_standin}/CVobSubImageFastStretch.cpp
  ${_standin}/CVobSubImgGetW.cpp)
