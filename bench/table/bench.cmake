gc_add_bench(table_panels_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/TablePanelBench.cpp)
