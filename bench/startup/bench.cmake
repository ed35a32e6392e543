gc_add_bench(startup_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/StartupBench.cpp)
add_dependencies(startup_bench client)
