gc_add_test(platform_movie_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MovieControlTest.cpp
  MODULES flashplayer platform framework display utils
  QT_MAIN)
