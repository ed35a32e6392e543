# The backgammon notation alone: it needs the message arguments and the log.
gc_add_test(backgammon_notation_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/BackgammonNotationTest.cpp
          ${PROJECT_SOURCE_DIR}/src/gaming/client/game/backgammon/BackgammonNotation.cpp
          ${PROJECT_SOURCE_DIR}/src/gaming/client/flash/MovieText.cpp
          ${PROJECT_SOURCE_DIR}/src/gaming/client/messaging/Argument.cpp
  MODULES framework utils display lang)

# The panel, its server messages and movie actions, and the create dialog: they reach the
# windows, the lobby and the game processor, so the test links the whole client.
gc_add_test(backgammon_panel_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/BackgammonPanelTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/CreateBackgammonWindowTest.cpp
  QT_MAIN TIMEOUT 120)
