gc_add_bench(flash_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FlashLinkBench.cpp ${PROJECT_SOURCE_DIR}/tests/support/MovieLink.cpp
          ${PROJECT_SOURCE_DIR}/src/gaming/client/messaging/Message.cpp
          ${PROJECT_SOURCE_DIR}/src/gaming/client/messaging/Function.cpp
          ${PROJECT_SOURCE_DIR}/src/gaming/client/messaging/Argument.cpp
  MODULES flash flashplayer platform framework display utils event lang)
