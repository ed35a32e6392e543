# The cashier: its records, requests, failure boxes and history listing, the panel over a test
# hub, and the panel inside the real hub and lobby window.
gc_add_test(cashier_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CashierRecordsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/CashierRequestsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/CashierFailureTableTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/CashierPanelTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/CashierHubTest.cpp
  QT_MAIN TIMEOUT 180)
