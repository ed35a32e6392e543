gc_add_fuzz(gamelist_answer_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/GameListAnswerFuzz.cpp
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus)
gc_add_fuzz(listing_parsers_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/ListingParsersFuzz.cpp
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/listings)
