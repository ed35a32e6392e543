gc_add_test(hub_construction_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/HubConstructionTest.cpp ${PROJECT_SOURCE_DIR}/tests/support/ScriptedHttpServer.cpp QT_MAIN TIMEOUT 600)
add_dependencies(hub_construction_test client)
gc_add_test(hub_state_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/HubStateTest.cpp ${CMAKE_CURRENT_LIST_DIR}/UserDataTest.cpp ${CMAKE_CURRENT_LIST_DIR}/PromptAnswerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HubWiringTest.cpp ${CMAKE_CURRENT_LIST_DIR}/HubReportsTest.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/TestRouter.cpp ${PROJECT_SOURCE_DIR}/tools/sandbox/SandboxContacts.cpp
  QT_MAIN TIMEOUT 300)
target_include_directories(hub_state_test PRIVATE ${PROJECT_SOURCE_DIR}/tools/sandbox)
