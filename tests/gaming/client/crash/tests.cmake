gc_add_test(crash_file_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CrashFileTest.cpp ${CMAKE_CURRENT_LIST_DIR}/OutputRedirectorTest.cpp
  MODULES framework utils display)
gc_add_test(bug_report_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/BugReportTest.cpp ${PROJECT_SOURCE_DIR}/tests/support/ScriptedHttpServer.cpp
  MODULES framework utils display
  TIMEOUT 300)
