# The hand-history records, writer and reader against real files in a temporary folder.
gc_add_test(hand_history_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/HandHistoryTest.cpp
  QT_MAIN TIMEOUT 120)
