set(GC_MOVIE_TEST_MODULES flash flashplayer platform framework display utils event lang messaging xml)

gc_add_test(flash_panel_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FlashPanelTest.cpp
  MODULES ${GC_MOVIE_TEST_MODULES}
  QT_MAIN)
