# Only the folders these tests reach, with the router connection's sources
# taken alone so that the rest of the messaging folder stays out.
set(GC_AUTH_TEST_MODULES authentication flash flashplayer platform framework display utils event lang xml)
set(GC_AUTH_ROUTER_SOURCES
  ${PROJECT_SOURCE_DIR}/src/gaming/client/messaging/Message.cpp
  ${PROJECT_SOURCE_DIR}/src/gaming/client/messaging/Function.cpp
  ${PROJECT_SOURCE_DIR}/src/gaming/client/messaging/Argument.cpp
  ${PROJECT_SOURCE_DIR}/src/gaming/client/messaging/ClientRouterHub.cpp
  ${PROJECT_SOURCE_DIR}/src/gaming/client/messaging/GameRouterProcessor.cpp
  ${PROJECT_SOURCE_DIR}/src/gaming/client/messaging/MessageResponseProcessor.cpp
  ${PROJECT_SOURCE_DIR}/src/gaming/client/messaging/RouterFrameCodec.cpp
  ${PROJECT_SOURCE_DIR}/src/gaming/client/messaging/RouterSocket.cpp
  ${PROJECT_SOURCE_DIR}/src/gaming/client/messaging/SSLReader.cpp
  ${PROJECT_SOURCE_DIR}/src/gaming/client/messaging/SSLWriter.cpp)

gc_add_test(authentication_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/AuthTestMain.cpp
          ${CMAKE_CURRENT_LIST_DIR}/AuthenticationProcessorTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/AuthenticationMessageUtilsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/LoginFlashPanelTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/LocalAddressTest.cpp
          ${GC_AUTH_ROUTER_SOURCES}
  MODULES ${GC_AUTH_TEST_MODULES}
  OWN_MAIN)

gc_add_test(authentication_road_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/AuthTestMain.cpp
          ${CMAKE_CURRENT_LIST_DIR}/LoginRoadTest.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/TestRouter.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/ScriptedMovie.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/MovieLink.cpp
          ${GC_AUTH_ROUTER_SOURCES}
  MODULES ${GC_AUTH_TEST_MODULES}
  OWN_MAIN
  TIMEOUT 180)
