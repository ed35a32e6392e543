gc_add_test(display_handoff_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/HandOffTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ClientApplicationTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/DisplayTestMain.cpp
  MODULES framework display utils OWN_MAIN)
gc_add_test(display_early_post_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/EarlyPostTest.cpp
  MODULES framework display utils)
