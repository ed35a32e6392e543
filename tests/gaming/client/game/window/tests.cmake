find_package(Qt6 REQUIRED COMPONENTS Test)
# Game windows hold movie panels and open the client's boxes, which reach most
# of the client: link the client library.
gc_add_test(game_window_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/GameWindowTest.cpp ${CMAKE_CURRENT_LIST_DIR}/LeaveGameWindowTest.cpp
  LIBS Qt6::Test
  QT_MAIN
  TIMEOUT 120)
