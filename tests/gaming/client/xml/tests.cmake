gc_add_test(xml_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/XMLParserTest.cpp LIBS expat)
