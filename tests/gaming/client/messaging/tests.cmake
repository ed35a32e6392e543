gc_add_test(messaging_model_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/WireEnumTest.cpp ${CMAKE_CURRENT_LIST_DIR}/MessageModelTest.cpp
  MODULES messaging)
