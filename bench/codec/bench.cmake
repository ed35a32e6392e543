gc_add_bench(codec_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CodecBench.cpp
  MODULES utils framework display)
# Both sides of the anchors start from the launcher (bench/anchors).
target_compile_definitions(codec_bench PRIVATE GC_BENCH_DIR="${CMAKE_BINARY_DIR}/bench")
add_dependencies(codec_bench bench_launch anchor_ours)
