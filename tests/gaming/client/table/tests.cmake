# The grid definitions and their sorting, with the game types compiled in
# alone so that the rest of the game folder stays out of these tests.
gc_add_test(table_defs_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TableTestMain.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TableUtilsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TableComparatorTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TableDefinitionsTest.cpp
          ${PROJECT_SOURCE_DIR}/src/gaming/client/game/GameType.cpp
  MODULES table lang framework display utils
  OWN_MAIN)
