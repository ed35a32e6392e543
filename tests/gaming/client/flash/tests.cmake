# The panels need only the message model of the messaging folder; its
# sources are taken alone so that the rest of that folder stays out.
set(GC_MOVIE_TEST_MODULES flash flashplayer platform framework display utils event lang)
set(GC_MOVIE_MESSAGE_MODEL
  ${PROJECT_SOURCE_DIR}/src/gaming/client/messaging/Message.cpp
  ${PROJECT_SOURCE_DIR}/src/gaming/client/messaging/Function.cpp
  ${PROJECT_SOURCE_DIR}/src/gaming/client/messaging/Argument.cpp)

gc_add_test(flash_panel_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FlashPanelTest.cpp ${GC_MOVIE_MESSAGE_MODEL}
  MODULES ${GC_MOVIE_TEST_MODULES}
  QT_MAIN)

# The movies' field rule, and every text of the table of movie texts through the builder that
# makes it (poker table, cashier, lobby, news, blackjack: the whole client library).
gc_add_test(movie_text_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MovieTextTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/MovieTextTableTest.cpp)

add_executable(movie_peer ${CMAKE_CURRENT_LIST_DIR}/MoviePeerMain.cpp)
set_target_properties(movie_peer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests AUTOMOC OFF)

gc_add_test(flash_link_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FlashLinkTest.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/ScriptedMovie.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/MovieLink.cpp
          ${GC_MOVIE_MESSAGE_MODEL}
  MODULES ${GC_MOVIE_TEST_MODULES}
  QT_MAIN
  TIMEOUT 180)
add_dependencies(flash_link_test movie_peer)

add_executable(scripted_movie ${PROJECT_SOURCE_DIR}/tests/support/ScriptedMovieMain.cpp
                              ${PROJECT_SOURCE_DIR}/tests/support/MovieLink.cpp)
target_include_directories(scripted_movie PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(scripted_movie PRIVATE Threads::Threads)
set_target_properties(scripted_movie PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests AUTOMOC OFF)
add_dependencies(flash_link_test scripted_movie)

include(${PROJECT_SOURCE_DIR}/tests/support/swf/swf.cmake)
gc_add_test(free_text_glyphs_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FreeTextGlyphsTest.cpp ${GC_MOVIE_MESSAGE_MODEL}
  MODULES ${GC_MOVIE_TEST_MODULES} movieengine
  LIBS gc_swf_writer
  QT_MAIN TIMEOUT 300 COST 8 LABELS engine ISOLATED)
