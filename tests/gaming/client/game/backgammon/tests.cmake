# The backgammon notation alone: it needs the message arguments and the log.
gc_add_test(backgammon_notation_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/BackgammonNotationTest.cpp
          ${PROJECT_SOURCE_DIR}/src/gaming/client/game/backgammon/BackgammonNotation.cpp
          ${PROJECT_SOURCE_DIR}/src/gaming/client/messaging/Argument.cpp
  MODULES framework utils display lang)
