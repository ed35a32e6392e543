gc_add_test(messaging_model_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/WireEnumTest.cpp ${CMAKE_CURRENT_LIST_DIR}/MessageModelTest.cpp
  MODULES messaging xml framework utils display)
gc_add_test(messaging_router_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/RouterFrameCodecTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ResponseDispatcherTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/RouterConnectionTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ClientRouterHubTest.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/TestRouter.cpp
  MODULES messaging xml framework utils display
  TIMEOUT 180)
