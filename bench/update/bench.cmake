gc_add_bench(update_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/UpdateBench.cpp
  MODULES update framework display utils)
