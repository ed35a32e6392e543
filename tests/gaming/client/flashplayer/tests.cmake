gc_add_test(flashplayer_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/OleObjectTest.cpp ${CMAKE_CURRENT_LIST_DIR}/FlashPlayerTest.cpp
  MODULES flashplayer platform framework display utils
  QT_MAIN)
