gc_add_fuzz(backgammon_notation_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/BackgammonNotationFuzz.cpp
          ${PROJECT_SOURCE_DIR}/src/gaming/client/game/backgammon/BackgammonNotation.cpp
          ${PROJECT_SOURCE_DIR}/src/gaming/client/flash/MovieText.cpp
          ${PROJECT_SOURCE_DIR}/src/gaming/client/messaging/Argument.cpp
  MODULES framework utils display lang
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus)

# The handlers of the backgammon server's messages, fed whole router messages.
gc_add_fuzz(backgammon_messages_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/BackgammonMessagesFuzz.cpp
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/messages-corpus)
