gc_add_test(utils_values_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/DecimalTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CurrencyUtilsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NumberUtilsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StringUtilsTest.cpp
  MODULES utils framework display
  TIMEOUT 300)

# Dates run in a zone with daylight time, set before the first test.
gc_add_test(utils_dates_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DateUtilsTest.cpp
  MODULES utils framework display
  OWN_MAIN)

gc_add_test(utils_swtutils_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SWTUtilsTest.cpp
  MODULES utils framework display
  QT_MAIN)
