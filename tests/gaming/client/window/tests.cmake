# Windows hold movie panels, which reach most of the client: link the client
# library and let the linker take what the test needs.
gc_add_test(window_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/WindowMgrTest.cpp ${CMAKE_CURRENT_LIST_DIR}/WindowTest.cpp
  QT_MAIN
  TIMEOUT 120)
