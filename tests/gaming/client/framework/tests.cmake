gc_add_test(framework_threads_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ClientThreadTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TimerTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/BlockingQueueTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/SingleThreadExecutorTest.cpp
  MODULES framework display utils)
gc_add_test(framework_debug_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ClientDebugMgrTest.cpp
  MODULES framework display utils QT_MAIN)
