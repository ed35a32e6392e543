# The sandbox site's hold'em dealer: its rules alone, without a router.
gc_add_test(sandbox_dealer_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SandboxDealerTest.cpp
          ${PROJECT_SOURCE_DIR}/tools/sandbox/SandboxDealer.cpp)
target_include_directories(sandbox_dealer_test PRIVATE ${PROJECT_SOURCE_DIR}/tools/sandbox)
