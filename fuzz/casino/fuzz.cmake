# The casino tables' panels (video poker, roulette, Caribbean stud, blackjack), fed whole router
# messages: the texts they send their movies keep their fields whatever the server's values hold.
gc_add_fuzz(casino_messages_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CasinoMessagesFuzz.cpp
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus)
