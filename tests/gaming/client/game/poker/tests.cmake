# The table's command builders with the game tables and option records they
# read, compiled by themselves so that the panels and windows stay out.
set(GC_POKER_SRC ${PROJECT_SOURCE_DIR}/src/gaming/client)
file(GLOB GC_POKER_BUILDERS CONFIGURE_DEPENDS ${GC_POKER_SRC}/game/poker/*Messages.cpp
     ${GC_POKER_SRC}/game/poker/PokerCommandFormat.cpp)
# The movies' field rule, which the builders put server values through.
list(APPEND GC_POKER_BUILDERS ${GC_POKER_SRC}/flash/MovieText.cpp)
gc_add_test(poker_table_commands_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PokerTestMain.cpp
          ${CMAKE_CURRENT_LIST_DIR}/PokerTableMessagesTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/PokerSetupMessagesTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/PokerCardMessagesTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/PokerTournamentMessagesTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/PokerHostileValuesTest.cpp
          ${GC_POKER_BUILDERS}
          ${GC_POKER_SRC}/game/GameType.cpp
          ${GC_POKER_SRC}/game/GameStakesType.cpp
          ${GC_POKER_SRC}/game/GameTypeUtils.cpp
          ${GC_POKER_SRC}/game/GameStatusType.cpp
          ${GC_POKER_SRC}/game/GameCardType.cpp
          ${GC_POKER_SRC}/game/GameResultType.cpp
          ${GC_POKER_SRC}/messaging/Argument.cpp
          ${GC_POKER_SRC}/lobby/options/ClientOptionsData.cpp
          ${GC_POKER_SRC}/lobby/options/LobbyOptionsData.cpp
          ${GC_POKER_SRC}/lobby/options/OptionValues.cpp
          ${GC_POKER_SRC}/lobby/filter/FilterItem.cpp
          ${GC_POKER_SRC}/lobby/filter/FilterItemOptionData.cpp
          ${GC_POKER_SRC}/lobby/contact/TagOptionsData.cpp
          ${GC_POKER_SRC}/table/TableConstants.cpp
          ${GC_POKER_SRC}/table/TableData.cpp
          ${GC_POKER_SRC}/table/TableDefinitions.cpp
          ${GC_POKER_SRC}/lobby/filter/FilterConstants.cpp
  MODULES utils framework display lang
  OWN_MAIN)
