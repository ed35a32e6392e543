# A driver, not a Google Benchmark: it starts the client built here against the sandbox site on
# a virtual screen and prints what the client costs at rest (see IdleBench.cpp). Needs the
# sandbox (built with the tests; its movies are made into the build folder's "sandbox-movies").
if(TARGET sandbox_site_core)
  add_executable(idle_bench ${CMAKE_CURRENT_LIST_DIR}/IdleBench.cpp)
  set_target_properties(idle_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench AUTOMOC OFF)
  target_include_directories(idle_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/e2e ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(idle_bench PRIVATE sandbox_site_core xcb xcb-shm)
  target_compile_definitions(idle_bench PRIVATE
    GC_INSTALL_DIR="${GC_INSTALL_DIR}" GC_SANDBOX_MOVIES="${CMAKE_BINARY_DIR}/sandbox-movies")
  add_dependencies(idle_bench client sandbox_movies)
  add_dependencies(benchmarks idle_bench)
endif()
