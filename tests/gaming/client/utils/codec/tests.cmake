gc_add_test(codec_encoding_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/EncodingTest.cpp
  MODULES utils
  TIMEOUT 300)
