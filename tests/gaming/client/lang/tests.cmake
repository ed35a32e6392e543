gc_add_test(lang_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/LanguageMgrTest.cpp MODULES lang framework display utils)
