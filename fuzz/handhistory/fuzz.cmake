gc_add_fuzz(hand_history_read_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/HandHistoryReadFuzz.cpp
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus)
