include(${PROJECT_SOURCE_DIR}/tests/support/swf/swf.cmake)
gc_add_test(platform_movie_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MovieControlTest.cpp
  MODULES flashplayer platform framework display utils
  LIBS gc_swf_writer
  QT_MAIN)
