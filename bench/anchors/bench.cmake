# The anchor comparisons' small launcher and our side as a program of its own (Anchor.h). Our
# program takes from the client's library only the code it calls, and needs only the shared
# libraries that code uses (--as-needed): as the tools it is compared with, it does not load a
# GUI toolkit it never touches, whose loading would cost more than a 1 MB patch.
add_executable(bench_launch ${CMAKE_CURRENT_LIST_DIR}/Launch.cpp)
add_executable(anchor_ours ${CMAKE_CURRENT_LIST_DIR}/AnchorOurs.cpp)
set_target_properties(bench_launch anchor_ours PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench AUTOMOC OFF)
target_include_directories(anchor_ours PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(anchor_ours PRIVATE gameclient)
target_link_options(anchor_ours PRIVATE -Wl,--as-needed)
add_dependencies(benchmarks bench_launch anchor_ours)
