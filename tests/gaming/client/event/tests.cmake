gc_add_test(event_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/ClientEventMgrTest.cpp MODULES event framework display utils)
