gc_add_test(startup_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/StartupTest.cpp ${PROJECT_SOURCE_DIR}/tests/support/ScriptedHttpServer.cpp TIMEOUT 180)
add_dependencies(startup_test client update_fake_client)
