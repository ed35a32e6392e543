include(${PROJECT_SOURCE_DIR}/tests/support/swf/swf.cmake)
gc_add_bench(movie_engine_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MovieEngineBench.cpp
  MODULES flashplayer platform framework display utils movieengine
  LIBS gc_swf_writer)
