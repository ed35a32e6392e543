gc_add_test(startup_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/StartupTest.cpp MODULES hub framework)
add_dependencies(startup_test client)
