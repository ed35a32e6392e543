# The filter model, matching and checks.
gc_add_test(lobby_filter_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FilterTestMain.cpp
          ${CMAKE_CURRENT_LIST_DIR}/FilterMatchTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/FilterValueTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/FilterStoreTest.cpp
  OWN_MAIN)
target_link_libraries(lobby_filter_test PRIVATE Qt6::Gui)
