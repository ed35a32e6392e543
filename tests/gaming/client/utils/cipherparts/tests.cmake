gc_add_test(cipher_parts_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CipherPartsTest.cpp
  MODULES utils framework display
  TIMEOUT 300)
