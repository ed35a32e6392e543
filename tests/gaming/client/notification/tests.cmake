find_package(Qt6 REQUIRED COMPONENTS Test)
gc_add_test(notification_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/NotificationWindowTest.cpp ${CMAKE_CURRENT_LIST_DIR}/ErrorWindowTest.cpp
  MODULES notification image resource lang framework display utils LIBS Qt6::Test QT_MAIN)
