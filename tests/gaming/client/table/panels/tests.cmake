# The grid panels of the client and of the lobby on real table widgets.
gc_add_test(table_panels_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TablePanelTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/LobbyTablePanelTest.cpp
  QT_MAIN TIMEOUT 300)
