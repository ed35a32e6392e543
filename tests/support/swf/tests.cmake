include(${CMAKE_CURRENT_LIST_DIR}/swf.cmake)

# The writer alone: no client code needed.
add_executable(swf_writer_test ${CMAKE_CURRENT_LIST_DIR}/SwfWriterTest.cpp)
set_target_properties(swf_writer_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests AUTOMOC OFF)
target_link_libraries(swf_writer_test PRIVATE gc_swf_writer GTest::gtest GTest::gtest_main)
gtest_discover_tests(swf_writer_test DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 30 PROPERTIES TIMEOUT 60)
