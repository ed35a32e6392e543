gc_add_bench(lobby_listing_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/LobbyListingBench.cpp)
