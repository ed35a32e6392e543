# The extension bars' registry against recording bars and real panels.
gc_add_test(extension_bar_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ExtensionBarMgrTest.cpp
  QT_MAIN)
