gc_add_bench(events_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/EventsBench.cpp
  MODULES event lang framework display utils)
