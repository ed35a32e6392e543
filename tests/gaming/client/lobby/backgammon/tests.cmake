# The lobby's backgammon grid and the creation of a backgammon game from the lobby movie's
# command, on the real lobby window and panel with the real game processor.
gc_add_test(backgammon_lobby_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/BackgammonLobbyTest.cpp
          ${PROJECT_SOURCE_DIR}/tools/sandbox/SandboxLobby.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/GameListServer.cpp
  QT_MAIN TIMEOUT 300)
target_include_directories(backgammon_lobby_test PRIVATE ${PROJECT_SOURCE_DIR}/tools/sandbox)
