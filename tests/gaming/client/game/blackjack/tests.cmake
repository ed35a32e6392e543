# The blackjack table's round, requests and autoplay table, compiled by themselves so that the
# panels and windows stay out.
set(GC_BLACKJACK_SRC ${PROJECT_SOURCE_DIR}/src/gaming/client)
gc_add_test(blackjack_round_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/BlackjackRoundTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/BlackjackRequestsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/BlackjackAutoPlayTest.cpp
          ${GC_BLACKJACK_SRC}/game/blackjack/BlackjackRound.cpp
          ${GC_BLACKJACK_SRC}/flash/MovieText.cpp
          ${GC_BLACKJACK_SRC}/game/blackjack/BlackjackRequests.cpp
          ${GC_BLACKJACK_SRC}/game/blackjack/BlackjackAutoPlay.cpp
          ${GC_BLACKJACK_SRC}/messaging/Argument.cpp
          ${GC_BLACKJACK_SRC}/messaging/Function.cpp
          ${GC_BLACKJACK_SRC}/messaging/Message.cpp
  MODULES utils framework display lang)

# The panel itself, driven text by text outside any window: it reaches most of the client.
gc_add_test(blackjack_panel_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/BlackjackFlashPanelTest.cpp
  QT_MAIN
  TIMEOUT 120)
