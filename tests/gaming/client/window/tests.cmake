gc_add_test(window_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/WindowMgrTest.cpp ${CMAKE_CURRENT_LIST_DIR}/WindowTest.cpp
  MODULES window game chat event display framework utils lang image resource
  QT_MAIN
  TIMEOUT 120)
