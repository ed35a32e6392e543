gc_add_bench(router_codec_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/RouterCodecBench.cpp
  LIBS expat)
