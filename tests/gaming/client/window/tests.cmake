# Windows hold movie panels, which reach most of the client: link the client
# library and let the linker take what the test needs.
# The about box's case reads the language texts from the installation folder, and the texts are
# read once a process: each case runs in a process of its own.
gc_add_test(window_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/WindowMgrTest.cpp ${CMAKE_CURRENT_LIST_DIR}/WindowTest.cpp
  QT_MAIN
  TIMEOUT 120 CASES_PER_PROCESS 1)
