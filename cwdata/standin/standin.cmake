# Stand-ins for the rest of the courseware data library (entry table, courseware object, file
# access check, VobSub pictures, history settings, result codes); replaced as that is built.
set(_standin ${CMAKE_CURRENT_LIST_DIR})
set(CWDATA_STANDIN_SOURCES
  ${_standin}/CFileMode.cpp
  ${_standin}/CICwFmtGlbl.cpp
  ${_standin}/CICwIfo.cpp
  ${_standin}/CSetting.cpp
  ${_standin}/CVobSubImageFastStretch.cpp
  ${_standin}/CVobSubImgGetW.cpp
  ${_standin}/NorvelInit.cpp)
