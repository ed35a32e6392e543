# The news listing and the announcements manager against a game-list server of the test's own.
gc_add_test(lobby_news_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/NewsTest.cpp ${PROJECT_SOURCE_DIR}/tests/support/GameListServer.cpp
  QT_MAIN)
