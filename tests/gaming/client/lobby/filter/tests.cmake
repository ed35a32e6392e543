# The filter model, matching and checks, with the listing helpers and option
# records they use compiled in alone, so that the rest of the lobby stays out.
set(GC_FILTER_SRC ${PROJECT_SOURCE_DIR}/src/gaming/client)
gc_add_test(lobby_filter_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FilterTestMain.cpp
          ${CMAKE_CURRENT_LIST_DIR}/FilterMatchTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/FilterValueTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/FilterStoreTest.cpp
          ${GC_FILTER_SRC}/lobby/filter/FilterConstants.cpp
          ${GC_FILTER_SRC}/lobby/filter/FilterItem.cpp
          ${GC_FILTER_SRC}/lobby/filter/FilterItemOptionData.cpp
          ${GC_FILTER_SRC}/lobby/filter/FilterUtils.cpp
          ${GC_FILTER_SRC}/lobby/LobbyTableUtils.cpp
          ${GC_FILTER_SRC}/lobby/LobbyTableKeyData.cpp
          ${GC_FILTER_SRC}/lobby/RingGameKeyData.cpp
          ${GC_FILTER_SRC}/lobby/GamePlayerKeyData.cpp
          ${GC_FILTER_SRC}/lobby/contact/TaggedPlayerKeyData.cpp
          ${GC_FILTER_SRC}/lobby/contact/ContactGameKeyData.cpp
          ${GC_FILTER_SRC}/lobby/contact/TagOptionsData.cpp
          ${GC_FILTER_SRC}/lobby/tournament/TournamentKeyData.cpp
          ${GC_FILTER_SRC}/lobby/backgammon/BackgammonGameKeyData.cpp
          ${GC_FILTER_SRC}/lobby/options/ClientOptionsData.cpp
          ${GC_FILTER_SRC}/lobby/options/LobbyOptionsData.cpp
          ${GC_FILTER_SRC}/lobby/options/OptionValues.cpp
          ${GC_FILTER_SRC}/game/GameType.cpp
          ${GC_FILTER_SRC}/game/GameStakesType.cpp
          ${GC_FILTER_SRC}/game/GameStatusType.cpp
          ${GC_FILTER_SRC}/game/GameTypeUtils.cpp
          ${GC_FILTER_SRC}/flash/FlashConstants.cpp
  MODULES table lang framework display utils
  OWN_MAIN)
target_link_libraries(lobby_filter_test PRIVATE Qt6::Gui)
