set(GC_MOVIE_TEST_MODULES flash flashplayer platform framework display utils event lang messaging xml)

gc_add_test(flash_panel_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FlashPanelTest.cpp
  MODULES ${GC_MOVIE_TEST_MODULES}
  QT_MAIN)

add_executable(movie_peer ${CMAKE_CURRENT_LIST_DIR}/MoviePeerMain.cpp)
set_target_properties(movie_peer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests AUTOMOC OFF)

gc_add_test(flash_link_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FlashLinkTest.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/ScriptedMovie.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/MovieLink.cpp
  MODULES ${GC_MOVIE_TEST_MODULES}
  QT_MAIN
  TIMEOUT 180)
add_dependencies(flash_link_test movie_peer)
