gc_add_bench(update_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/UpdateBench.cpp
  MODULES update framework display utils)
# Both sides of the anchors start from the launcher (bench/anchors).
target_compile_definitions(update_bench PRIVATE GC_BENCH_DIR="${CMAKE_BINARY_DIR}/bench")
add_dependencies(update_bench bench_launch anchor_ours)
