# The sandbox site's hold'em dealer, backgammon board and video poker machines: their rules
# alone, without a router.
gc_add_test(sandbox_dealer_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SandboxDealerTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/SandboxBackgammonBoardTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/SandboxVideoPokerTest.cpp
          ${PROJECT_SOURCE_DIR}/tools/sandbox/SandboxDealer.cpp
          ${PROJECT_SOURCE_DIR}/tools/sandbox/SandboxBackgammonBoard.cpp
          ${PROJECT_SOURCE_DIR}/tools/sandbox/SandboxVideoPoker.cpp)
target_include_directories(sandbox_dealer_test PRIVATE ${PROJECT_SOURCE_DIR}/tools/sandbox)
