gc_add_fuzz(table_messages_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/TableMessagesFuzz.cpp
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus)
