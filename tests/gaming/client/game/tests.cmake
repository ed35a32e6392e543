# The game tables taken alone, so that the rest of the game folder (the game
# processor and its windows) stays out of these tests.
set(GC_GAME_TABLE_SOURCES
  ${PROJECT_SOURCE_DIR}/src/gaming/client/game/GameType.cpp
  ${PROJECT_SOURCE_DIR}/src/gaming/client/game/GameStakesType.cpp
  ${PROJECT_SOURCE_DIR}/src/gaming/client/game/GameTypeUtils.cpp
  ${PROJECT_SOURCE_DIR}/src/gaming/client/game/GameStatusType.cpp
  ${PROJECT_SOURCE_DIR}/src/gaming/client/game/GameCardType.cpp
  ${PROJECT_SOURCE_DIR}/src/gaming/client/game/GameResultType.cpp
  ${PROJECT_SOURCE_DIR}/src/gaming/client/game/GameMessageUtils.cpp
  ${PROJECT_SOURCE_DIR}/src/gaming/client/game/PokerStakesData.cpp
  ${PROJECT_SOURCE_DIR}/src/gaming/client/authentication/Casino.cpp)

gc_add_test(game_types_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/GameTestMain.cpp
          ${CMAKE_CURRENT_LIST_DIR}/GameTypeTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/GameStakesTypeTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/GameTypeUtilsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/GameStatusAndResultTypeTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/GameMessageUtilsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/GameDataTest.cpp
          ${GC_GAME_TABLE_SOURCES}
  MODULES lang framework display utils
  OWN_MAIN)
