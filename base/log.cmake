# Debug log, its writer and the library sink; reference counting, thread wrappers, stopwatch.
tellimor_static_library(base_log
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CObject.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CThreadCtl.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CThread.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CKeptWorker.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CWin32ThreadV2.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CStopWatch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CFileWin7.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CDbgInfo2File.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CDbgLogMain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CDllDbgLogCallback.cpp
  LIBS base_global tellimor_platform Threads::Threads)
target_link_libraries(tellimor_base INTERFACE base_log)

tellimor_gtest(test_base_log
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/LogTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/LogFileOutsideInputTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/LogSinkTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/ObjectTest.cpp
  LIBS base_log
  TIMEOUT 60)

tellimor_gtest(test_base_log_thread
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/ThreadTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/KeptWorkerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/StopWatchTest.cpp
  LIBS base_log
  TIMEOUT 60)
