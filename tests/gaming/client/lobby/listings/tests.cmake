# The listing parsers and row keys, with the few game and flash sources they
# use compiled in alone, so that the rest of those folders stays out.
set(GC_LISTINGS_SRC ${PROJECT_SOURCE_DIR}/src/gaming/client)
gc_add_test(lobby_listings_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ListingsTestMain.cpp
          ${CMAKE_CURRENT_LIST_DIR}/RingGameListingTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/PlayerListingTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TournamentListingTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/OtherListingTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/SandboxListingTest.cpp
          ${PROJECT_SOURCE_DIR}/tools/sandbox/SandboxLobby.cpp
          ${GC_LISTINGS_SRC}/lobby/LobbyTableUtils.cpp
          ${GC_LISTINGS_SRC}/lobby/LobbyTableKeyData.cpp
          ${GC_LISTINGS_SRC}/lobby/RingGameKeyData.cpp
          ${GC_LISTINGS_SRC}/lobby/GamePlayerKeyData.cpp
          ${GC_LISTINGS_SRC}/lobby/contact/TaggedPlayerKeyData.cpp
          ${GC_LISTINGS_SRC}/lobby/contact/ContactGameKeyData.cpp
          ${GC_LISTINGS_SRC}/lobby/tournament/TournamentKeyData.cpp
          ${GC_LISTINGS_SRC}/lobby/backgammon/BackgammonGameKeyData.cpp
          ${GC_LISTINGS_SRC}/game/GameType.cpp
          ${GC_LISTINGS_SRC}/game/GameStakesType.cpp
          ${GC_LISTINGS_SRC}/game/GameStatusType.cpp
          ${GC_LISTINGS_SRC}/game/GameTypeUtils.cpp
          ${GC_LISTINGS_SRC}/flash/FlashConstants.cpp
  MODULES table lang framework display utils
  OWN_MAIN)
target_include_directories(lobby_listings_test PRIVATE ${PROJECT_SOURCE_DIR}/tools/sandbox)
target_link_libraries(lobby_listings_test PRIVATE Qt6::Gui)
