gc_add_test(logmgr_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/RedactorTest.cpp ${CMAKE_CURRENT_LIST_DIR}/LogMgrTest.cpp
  MODULES framework display utils)
