include(${PROJECT_SOURCE_DIR}/tools/sandbox/sandbox.cmake)

# Every *Test.cpp here but the runtime's own test, the child processes' and the movie engine's
# drives the real client against the sandbox.
file(GLOB e2e_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*Test.cpp)
list(REMOVE_ITEM e2e_sources ${CMAKE_CURRENT_LIST_DIR}/ScriptedRuntimeTest.cpp
                             ${CMAKE_CURRENT_LIST_DIR}/MovieEngineTest.cpp
                             ${CMAKE_CURRENT_LIST_DIR}/SwfMoviesTest.cpp
                             ${CMAKE_CURRENT_LIST_DIR}/SwfPokerTablesTest.cpp
                             ${CMAKE_CURRENT_LIST_DIR}/SandboxScreensTest.cpp
                             ${CMAKE_CURRENT_LIST_DIR}/CasinoScreensTest.cpp
                             ${CMAKE_CURRENT_LIST_DIR}/ChildProcessTest.cpp)
# The grid tests read the grid's header from the virtual screen through xcb.
gc_add_test(e2e_test
  SOURCES ${e2e_sources}
  LIBS sandbox_site_core xcb xcb-shm
  TIMEOUT 300 COST 6 ISOLATED)
add_dependencies(e2e_test client scripted_movie sandbox_movies sandbox_site)
target_compile_definitions(e2e_test PRIVATE GC_SANDBOX_MOVIES="${GC_SANDBOX_MOVIE_DIR}")

# The runtime program and the tests' child processes alone: no client code needed.
add_executable(scripted_runtime_test ${CMAKE_CURRENT_LIST_DIR}/ScriptedRuntimeTest.cpp
                                     ${CMAKE_CURRENT_LIST_DIR}/ChildProcessTest.cpp
                                     ${PROJECT_SOURCE_DIR}/tools/sandbox/ChildProcess.cpp)
set_target_properties(scripted_runtime_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests AUTOMOC OFF)
target_include_directories(scripted_runtime_test PRIVATE ${PROJECT_SOURCE_DIR}/tools/sandbox ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(scripted_runtime_test PRIVATE GTest::gtest GTest::gtest_main Threads::Threads)
target_compile_definitions(scripted_runtime_test PRIVATE
  GC_SOURCE_DIR="${PROJECT_SOURCE_DIR}" GC_TEST_BIN_DIR="${CMAKE_BINARY_DIR}/tests")
add_dependencies(scripted_runtime_test scripted_movie)
gtest_discover_tests(scripted_runtime_test DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 30 PROPERTIES TIMEOUT 120)

# The client with the SWF engine on a virtual screen (the screen read through xcb), the sandbox's
# movies worked as a person does among them: the engine's cases run alone.
include(${PROJECT_SOURCE_DIR}/tests/support/swf/swf.cmake)
gc_add_test(e2e_engine_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MovieEngineTest.cpp ${CMAKE_CURRENT_LIST_DIR}/SwfMoviesTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/SwfPokerTablesTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/SandboxScreensTest.cpp ${CMAKE_CURRENT_LIST_DIR}/CasinoScreensTest.cpp
  LIBS sandbox_site_core gc_swf_writer xcb xcb-shm
  TIMEOUT 600 COST 20 LABELS engine NO_UNITY ISOLATED
  # The eight tables' case keeps two cores busy with loops of its own beside the client: with
  # other cases on those cores too, it would ask of the client more than any player's machine.
  SERIAL_CASES "SwfPokerTablesTest.EightTablesDealingBehindTheOneShownKeepUpOnABusyMachine")
add_dependencies(e2e_engine_test client sandbox_movies)
target_compile_definitions(e2e_engine_test PRIVATE GC_SANDBOX_MOVIES="${GC_SANDBOX_MOVIE_DIR}")

# The in-process lobby tests one after another in one program, as a filter or a debugger runs
# them: each test's client must leave nothing that the next one's workers would call.
add_test(NAME e2e_test.InProcessLobbyTestsInOneProcess
  COMMAND e2e_test "--gtest_filter=ContactsTest.AddRetagAndRemoveAContactThroughTheRouter:ContactsTest.AContactLoggingInTurnsOnlineAndOfflineContactsCanBeHidden:PokerTableBesideTheLobby.APlayerWithoutRealMoneyIsToldInsteadOfAskedAtARealMoneyTable:PokerTableBesideTheLobby.ARealMoneyPlayerIsAskedAndACancelPutsTheOfferBack:PokerTableBesideTheLobby.TheTablesListIsJoinedAndLeftThroughTheDialogsAndTheWaitingListManager"
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
set_tests_properties(e2e_test.InProcessLobbyTestsInOneProcess PROPERTIES TIMEOUT 300 COST 27
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GC_UPDATE_ALLOWPLAINHTTP=true;GC_MOVIE_ENGINE=none")

# A table that one in-process test's client joins closes with that client: the next test's events
# must not reach it once its hub is gone.
add_test(NAME e2e_test.InProcessTablesCloseWithTheirClient
  COMMAND e2e_test "--gtest_filter=SeatOfferTest.AMalformedSeatAnswerStillOffersTheNextSeat:TournamentTest.ATournamentInPlayShowsItsTablesPlayersAndLevels:TournamentTest.TheLevelsWindowClosesAtOnceWithASilentGameListServer"
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
set_tests_properties(e2e_test.InProcessTablesCloseWithTheirClient PROPERTIES TIMEOUT 300 COST 18
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GC_UPDATE_ALLOWPLAINHTTP=true;GC_MOVIE_ENGINE=none")
