# The two managers reach the game processor and the hub by default; the tests give them
# their own peers but link the whole client for those defaults.
gc_add_test(waiting_list_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/WaitingListMgrTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/SeatReservationMgrTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/SeatAnswerTest.cpp
  QT_MAIN TIMEOUT 120)
