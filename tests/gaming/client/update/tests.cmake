gc_add_test(update_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PatchApplierTest.cpp ${CMAKE_CURRENT_LIST_DIR}/ManifestTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/AtomicFileWriterModeTest.cpp ${CMAKE_CURRENT_LIST_DIR}/LocalFilesTest.cpp
  MODULES update framework display utils
  TIMEOUT 300)

gc_add_test(update_mgr_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/UpdateMgrTest.cpp ${PROJECT_SOURCE_DIR}/tests/support/NginxServer.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/ScriptedHttpServer.cpp
  MODULES update framework display utils
  TIMEOUT 600 COST 1)
add_dependencies(update_mgr_test refitter update_fake_client)

# The game processor's resource check through the hub's adapter: the whole client.
gc_add_test(update_game_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/GameResourceTest.cpp ${CMAKE_CURRENT_LIST_DIR}/MovieFileRoadTest.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/NginxServer.cpp ${PROJECT_SOURCE_DIR}/tests/support/ScriptedHttpServer.cpp
  QT_MAIN TIMEOUT 300)
