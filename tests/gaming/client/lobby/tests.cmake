gc_add_test(lobby_refresh_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/LobbyRefreshTest.cpp QT_MAIN TIMEOUT 300)
