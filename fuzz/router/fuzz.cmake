gc_add_fuzz(router_frame_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/RouterFrameFuzz.cpp
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus)
