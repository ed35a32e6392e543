find_package(Qt6 REQUIRED COMPONENTS Test)
# The chat windows live in real game and lobby windows, which reach most of
# the client: link the client library.
gc_add_test(chat_window_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ChatWindowTest.cpp
  LIBS Qt6::Test
  QT_MAIN
  TIMEOUT 120)
