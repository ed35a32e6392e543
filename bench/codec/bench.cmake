gc_add_bench(codec_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CodecBench.cpp
  MODULES utils framework display)
