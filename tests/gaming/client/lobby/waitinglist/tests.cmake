# The two managers reach the game processor and the hub by default; the tests give them
# their own peers but link the whole client for those defaults.
gc_add_test(waiting_list_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/WaitingListMgrTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/SeatReservationMgrTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/SeatAnswerTest.cpp
  QT_MAIN TIMEOUT 120)

# A waiting-list round from the real lobby panel to the game processor's requests.
gc_add_test(waiting_list_lobby_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/WaitingListLobbyTest.cpp
          ${PROJECT_SOURCE_DIR}/tools/sandbox/SandboxLobby.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/GameListServer.cpp
  QT_MAIN TIMEOUT 300 COST 1)
target_include_directories(waiting_list_lobby_test PRIVATE ${PROJECT_SOURCE_DIR}/tools/sandbox)
