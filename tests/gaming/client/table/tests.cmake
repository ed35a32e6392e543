# The grid definitions and their sorting.
gc_add_test(table_defs_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TableTestMain.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TableUtilsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TableComparatorTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TableDefinitionsTest.cpp
  OWN_MAIN)
