# The game tables taken alone, so that the rest of the game folder (the game
# processor and its windows) stays out of these tests.
set(GC_GAME_TABLE_SOURCES
  ${PROJECT_SOURCE_DIR}/src/gaming/client/game/GameType.cpp)

gc_add_test(game_types_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/GameTestMain.cpp
          ${CMAKE_CURRENT_LIST_DIR}/GameTypeTest.cpp
          ${GC_GAME_TABLE_SOURCES}
  MODULES lang framework display utils
  OWN_MAIN)
