gc_add_test(xml_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/XMLParserTest.cpp MODULES xml messaging framework utils display LIBS expat)
