gc_add_bench(framework_handoff_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/HandOffBench.cpp
  MODULES framework display utils)
