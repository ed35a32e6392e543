gc_add_test(codec_encoding_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/EncodingTest.cpp
  MODULES utils framework display
  TIMEOUT 300)

gc_add_test(codec_cipher_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CipherTest.cpp ${PROJECT_SOURCE_DIR}/tests/support/ScriptedHttpServer.cpp
  MODULES utils framework display
  TIMEOUT 300 COST 1)

# The command-line class lives among the hub's files; it is compiled in alone
# so that the test does not need the whole hub.
gc_add_test(codec_command_line_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CommandLineTest.cpp
          ${PROJECT_SOURCE_DIR}/src/gaming/client/ClientCommandLine.cpp
          ${PROJECT_SOURCE_DIR}/src/gaming/client/GameClientConstants.cpp
  MODULES utils framework display)

gc_add_test(codec_system_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SystemTest.cpp
  MODULES utils framework display
  TIMEOUT 300)
add_dependencies(codec_system_test MachineIdentity MachineSpecs)

gc_add_test(codec_tool_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ToolTest.cpp
  MODULES utils framework display
  TIMEOUT 300)
add_dependencies(codec_tool_test EncryptionUtilities)

gc_add_test(codec_tool_window_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ToolWindowTest.cpp
  MODULES utils framework display
  QT_MAIN)
