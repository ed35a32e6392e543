gc_add_bench(utils_split_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SplitBench.cpp
  MODULES utils framework display)
