# The player's games, their grid menu and the waiting-list dialogs, on real offscreen widgets.
gc_add_test(my_games_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MyGamesMgrTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/WaitingListDialogsTest.cpp
  QT_MAIN TIMEOUT 120)
