gc_add_fuzz(codec_decoders_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CodecDecodersFuzz.cpp
  MODULES utils framework display
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus)
