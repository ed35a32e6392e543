find_package(Qt6 REQUIRED COMPONENTS Test)
# The boxes reach the window registry, so the tests link the whole client.
gc_add_test(notification_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/NotificationWindowTest.cpp ${CMAKE_CURRENT_LIST_DIR}/ErrorWindowTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/LogMgrBoxesTest.cpp
  LIBS Qt6::Test QT_MAIN)
# Server events and the tray icon.
gc_add_test(notification_tray_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/NotificationProcessorTest.cpp ${CMAKE_CURRENT_LIST_DIR}/NotificationMgrTest.cpp
  QT_MAIN COST 1)
