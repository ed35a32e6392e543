# The anchor comparisons' small launcher and our side as a program of its own (Anchor.h). Our
# program takes from the client's static library only the objects it calls, but those objects
# reach the GUI toolkit (the updater's code shares them with the client), so the program still
# loads the toolkit and its dependencies: 74 shared libraries, where the tools it is compared with
# load the C library and little more (ldd build/release/bench/anchor_ours). --as-needed drops only
# the libraries nothing refers to. Their loading is most of our side's 1 MB patch: the updater
# pays it once, in a program that loads them anyway; BM_OursStartOnly measures it apart.
add_executable(bench_launch ${CMAKE_CURRENT_LIST_DIR}/Launch.cpp)
add_executable(anchor_ours ${CMAKE_CURRENT_LIST_DIR}/AnchorOurs.cpp)
set_target_properties(bench_launch anchor_ours PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench AUTOMOC OFF)
target_include_directories(anchor_ours PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(anchor_ours PRIVATE gameclient)
target_link_options(anchor_ours PRIVATE -Wl,--as-needed)
add_dependencies(benchmarks bench_launch anchor_ours)
