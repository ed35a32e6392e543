# The casino panels reach the game processor, the windows and the cashier through the client
# library, so the tests link the whole client.
gc_add_test(casino_panel_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CasinoPanelTest.cpp
  QT_MAIN)
