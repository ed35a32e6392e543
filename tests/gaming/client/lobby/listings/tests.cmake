# The listing parsers and row keys, and the sandbox's listings.
gc_add_test(lobby_listings_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ListingsTestMain.cpp
          ${CMAKE_CURRENT_LIST_DIR}/RingGameListingTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/PlayerListingTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TournamentListingTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/OtherListingTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/SandboxListingTest.cpp
          ${PROJECT_SOURCE_DIR}/tools/sandbox/SandboxLobby.cpp
  OWN_MAIN)
target_include_directories(lobby_listings_test PRIVATE ${PROJECT_SOURCE_DIR}/tools/sandbox)
target_link_libraries(lobby_listings_test PRIVATE Qt6::Gui)
