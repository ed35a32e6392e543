gc_add_fuzz(trace_text_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/TraceTextFuzz.cpp
  MODULES lang framework utils display CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus)
