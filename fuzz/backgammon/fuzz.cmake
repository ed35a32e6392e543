gc_add_fuzz(backgammon_notation_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/BackgammonNotationFuzz.cpp
          ${PROJECT_SOURCE_DIR}/src/gaming/client/game/backgammon/BackgammonNotation.cpp
          ${PROJECT_SOURCE_DIR}/src/gaming/client/messaging/Argument.cpp
  MODULES framework utils display lang
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus)
