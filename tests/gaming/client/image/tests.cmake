gc_add_test(image_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/ImageMgrTest.cpp
  MODULES image resource lang framework display utils QT_MAIN)
