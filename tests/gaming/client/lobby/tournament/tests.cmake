gc_add_test(lobby_tournament_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TournamentDetailsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TournamentLevelsWindowTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TournamentDetailsWindowTest.cpp
  QT_MAIN TIMEOUT 300)
