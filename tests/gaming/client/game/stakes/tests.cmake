# The stakes catalogue and the side-game stakes, the latter fetched from a
# game-list server on the loopback interface. Only the game tables and the
# game-list client are taken from their folders, so that the game processor
# and its windows stay out of this test.
set(GC_STAKES_SOURCES
  ${PROJECT_SOURCE_DIR}/src/gaming/client/game/GameStakesMgr.cpp
  ${PROJECT_SOURCE_DIR}/src/gaming/client/game/GameStakesData.cpp
  ${PROJECT_SOURCE_DIR}/src/gaming/client/game/GameType.cpp
  ${PROJECT_SOURCE_DIR}/src/gaming/client/game/GameStakesType.cpp
  ${PROJECT_SOURCE_DIR}/src/gaming/client/game/GameTypeUtils.cpp
  ${PROJECT_SOURCE_DIR}/src/gaming/client/authentication/Casino.cpp
  ${PROJECT_SOURCE_DIR}/src/gaming/client/messaging/GameListMgr.cpp
  ${PROJECT_SOURCE_DIR}/src/gaming/client/messaging/GameListProcessor.cpp
  ${PROJECT_SOURCE_DIR}/src/gaming/client/lobby/tournament/TournamentDetailsData.cpp
  ${PROJECT_SOURCE_DIR}/src/gaming/client/lobby/tournament/TournamentMTListData.cpp
  ${PROJECT_SOURCE_DIR}/src/gaming/client/lobby/tournament/TournamentPlayerOrResultListData.cpp
  ${PROJECT_SOURCE_DIR}/src/gaming/client/lobby/tournament/TournamentListFields.cpp)

gc_add_test(game_stakes_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/GameStakesDataTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/GameStakesCatalogueTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/GameStakesSideGameTest.cpp
          ${PROJECT_SOURCE_DIR}/tests/gaming/client/game/GameTestMain.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/GameListServer.cpp
          ${GC_STAKES_SOURCES}
  MODULES lang framework display utils
  LIBS ZLIB::ZLIB
  OWN_MAIN
  TIMEOUT 180)
