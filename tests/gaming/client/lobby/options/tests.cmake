# The option records are compiled in by themselves so that the test does not
# wait for the lobby window and the panels it needs.
set(OPTIONS_SRC ${PROJECT_SOURCE_DIR}/src/gaming/client)
gc_add_test(lobby_options_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FilterTextTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/LobbyOptionsDataTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ClientOptionsDataTest.cpp
          ${OPTIONS_SRC}/lobby/options/ClientOptionsData.cpp
          ${OPTIONS_SRC}/lobby/options/LobbyOptionsData.cpp
          ${OPTIONS_SRC}/lobby/options/OptionValues.cpp
          ${OPTIONS_SRC}/lobby/filter/FilterItem.cpp
          ${OPTIONS_SRC}/lobby/filter/FilterItemOptionData.cpp
          ${OPTIONS_SRC}/lobby/contact/TagOptionsData.cpp
          ${OPTIONS_SRC}/table/TableConstants.cpp
          ${OPTIONS_SRC}/table/TableData.cpp
          ${OPTIONS_SRC}/table/TableDefinitions.cpp
          ${OPTIONS_SRC}/game/GameType.cpp
          ${OPTIONS_SRC}/game/GameStatusType.cpp
          ${OPTIONS_SRC}/lobby/filter/FilterConstants.cpp
  MODULES utils framework display lang)

# The options dialog works on the real hub's option records and event bus.
gc_add_test(lobby_options_window_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/LobbyOptionsWindowTest.cpp
  QT_MAIN TIMEOUT 300)
