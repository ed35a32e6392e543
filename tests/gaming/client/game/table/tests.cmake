# The poker table's panel drives the windows, the processor and the hand-history writer, so the
# test links the whole client; the movie is the recording hub's.
gc_add_test(poker_table_panel_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PokerFlashPanelTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/PokerRefusalsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/PokerTableFaultsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/PokerStatusTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/PokerWindowGoneTest.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/ScriptedHttpServer.cpp
  QT_MAIN TIMEOUT 120)
