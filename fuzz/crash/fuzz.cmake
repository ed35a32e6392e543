gc_add_fuzz(crash_file_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CrashFileFuzz.cpp
  MODULES framework utils display
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus)
