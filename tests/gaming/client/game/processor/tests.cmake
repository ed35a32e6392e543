# The game processor reaches the windows, the lobby and the router share of
# the hub, so the test links the whole client.
gc_add_test(game_processor_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/GameProcessorTest.cpp
  QT_MAIN TIMEOUT 300)
