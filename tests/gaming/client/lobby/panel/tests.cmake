# The real lobby window and lobby panel against a game-list server that answers with the sandbox's
# listings, with the real game processor sending what a double click asks for.
gc_add_test(lobby_panel_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/LobbyPanelTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/FilterWindowTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/LobbyWindowTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/GridModelTest.cpp
          ${PROJECT_SOURCE_DIR}/tools/sandbox/SandboxLobby.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/GameListServer.cpp
  QT_MAIN TIMEOUT 300)
target_include_directories(lobby_panel_test PRIVATE ${PROJECT_SOURCE_DIR}/tools/sandbox)
# A double-clicked grid row joined at the router, through the real hub with its own router
# connection, against the sandbox's lobby listings and tables.
gc_add_test(lobby_join_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/LobbyJoinRoadTest.cpp
  LIBS sandbox_site_core Qt6::Test
  QT_MAIN TIMEOUT 300)
