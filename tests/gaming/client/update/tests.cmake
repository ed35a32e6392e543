gc_add_test(update_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PatchApplierTest.cpp
  MODULES update framework display utils
  TIMEOUT 300)
