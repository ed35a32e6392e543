# Linked against the whole client library: the linker then takes only the objects these tests
# reach, so other classes that share the folders cannot break the link.
gc_add_test(messaging_model_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/WireEnumTest.cpp ${CMAKE_CURRENT_LIST_DIR}/MessageModelTest.cpp)
gc_add_test(messaging_router_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/RouterFrameCodecTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ResponseDispatcherTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/RouterConnectionTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ClientRouterHubTest.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/TestRouter.cpp
  TIMEOUT 180 COST 1)
