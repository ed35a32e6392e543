# The create-game dialog, the joining windows and quick start: the dialogs on their own, then the
# real lobby panel over a logged-in hub, with the sandbox site's responders answering its requests.
gc_add_test(lobby_actions_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DialogsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/LobbyActionsTest.cpp
          ${PROJECT_SOURCE_DIR}/tools/sandbox/SandboxLobby.cpp
          ${PROJECT_SOURCE_DIR}/tools/sandbox/SandboxCreate.cpp
          ${PROJECT_SOURCE_DIR}/tools/sandbox/SandboxQuickStart.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/GameListServer.cpp
  QT_MAIN TIMEOUT 300 COST 1)
target_include_directories(lobby_actions_test PRIVATE ${PROJECT_SOURCE_DIR}/tools/sandbox)
