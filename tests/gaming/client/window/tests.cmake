gc_add_test(window_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/WindowMgrTest.cpp ${CMAKE_CURRENT_LIST_DIR}/WindowTest.cpp
  MODULES window game chat flash flashplayer platform messaging xml extensionbar event display framework utils lang image resource
  QT_MAIN
  TIMEOUT 120)
