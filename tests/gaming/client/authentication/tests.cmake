# Linked against the whole client library: the linker takes only the objects
# these tests reach.
gc_add_test(authentication_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/AuthTestMain.cpp
          ${CMAKE_CURRENT_LIST_DIR}/AuthenticationProcessorTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/AuthenticationMessageUtilsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/LoginFlashPanelTest.cpp
  OWN_MAIN)
