gc_add_bench(poker_table_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/PokerTableBench.cpp)
