# The anchor comparisons' small launcher and our side as a program of its own (Anchor.h).
add_executable(bench_launch ${CMAKE_CURRENT_LIST_DIR}/Launch.cpp)
add_executable(anchor_ours ${CMAKE_CURRENT_LIST_DIR}/AnchorOurs.cpp)
set_target_properties(bench_launch anchor_ours PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench AUTOMOC OFF)
target_include_directories(anchor_ours PRIVATE ${PROJECT_SOURCE_DIR}/src)
gc_link_modules(anchor_ours MODULES update framework display utils)
add_dependencies(benchmarks bench_launch anchor_ours)
