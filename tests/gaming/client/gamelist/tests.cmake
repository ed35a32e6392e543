gc_add_test(gamelist_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/GameListProcessorTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/GameListMgrTest.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/GameListServer.cpp
  LIBS ZLIB::ZLIB
  TIMEOUT 180)
