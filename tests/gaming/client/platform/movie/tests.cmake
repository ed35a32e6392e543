include(${PROJECT_SOURCE_DIR}/tests/support/swf/swf.cmake)

gc_add_test(platform_swf_file_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SwfFileTest.cpp ${CMAKE_CURRENT_LIST_DIR}/RendererEndsTest.cpp
  MODULES flashplayer platform framework display utils
  LIBS gc_swf_writer)

# Starts the engine's web processes: each case runs alone, on the virtual screen when one is set.
gc_add_test(platform_engine_runtime_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/EngineMovieRuntimeTest.cpp
  MODULES flashplayer platform framework display utils movieengine
  LIBS gc_swf_writer
  QT_MAIN TIMEOUT 300 COST 8 LABELS engine ISOLATED)
