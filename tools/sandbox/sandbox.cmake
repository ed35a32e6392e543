set(GC_SANDBOX_MOVIE_DIR ${CMAKE_BINARY_DIR}/sandbox-movies)

# The sandbox site: a library that the end-to-end test links, and the program that
# scripts/run starts. Both build only with the tests, whose fixtures they reuse.
add_library(sandbox_site_core STATIC
  ${PROJECT_SOURCE_DIR}/tools/sandbox/SandboxSite.cpp
  ${PROJECT_SOURCE_DIR}/tools/sandbox/SandboxTables.cpp
  ${PROJECT_SOURCE_DIR}/tools/sandbox/SandboxDealer.cpp
  ${PROJECT_SOURCE_DIR}/tools/sandbox/SandboxPokerTables.cpp
  ${PROJECT_SOURCE_DIR}/tools/sandbox/SandboxBackgammon.cpp
  ${PROJECT_SOURCE_DIR}/tools/sandbox/SandboxBackgammonBoard.cpp
  ${PROJECT_SOURCE_DIR}/tools/sandbox/SandboxBlackjack.cpp
  ${PROJECT_SOURCE_DIR}/tools/sandbox/SandboxCashier.cpp
  ${PROJECT_SOURCE_DIR}/tools/sandbox/SandboxCasino.cpp
  ${PROJECT_SOURCE_DIR}/tools/sandbox/SandboxVideoPoker.cpp
  ${PROJECT_SOURCE_DIR}/tools/sandbox/SandboxTournaments.cpp
  ${PROJECT_SOURCE_DIR}/tools/sandbox/SandboxWaitlist.cpp
  ${PROJECT_SOURCE_DIR}/tools/sandbox/SandboxMyGames.cpp
  ${PROJECT_SOURCE_DIR}/tools/sandbox/SandboxRefusals.cpp
  ${PROJECT_SOURCE_DIR}/tools/sandbox/SandboxTournamentTable.cpp
  ${PROJECT_SOURCE_DIR}/tools/sandbox/ChildProcess.cpp)
# The fixtures that single tests also take come from the objects those tests link
# (cmake/GcHelpers.cmake, gc_shared_object), compiled once.
gc_program_sources(sandbox_site_core
  ${PROJECT_SOURCE_DIR}/tools/sandbox/SandboxLobby.cpp
  ${PROJECT_SOURCE_DIR}/tools/sandbox/SandboxContacts.cpp
  ${PROJECT_SOURCE_DIR}/tools/sandbox/SandboxCreate.cpp
  ${PROJECT_SOURCE_DIR}/tools/sandbox/SandboxQuickStart.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/TestRouter.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/GameListServer.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/NginxServer.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/ScriptedHttpServer.cpp)
target_include_directories(sandbox_site_core PUBLIC
  ${PROJECT_SOURCE_DIR}/tools/sandbox ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
target_compile_definitions(sandbox_site_core PRIVATE GC_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
target_link_libraries(sandbox_site_core PUBLIC gameclient Threads::Threads)
set_target_properties(sandbox_site_core PROPERTIES AUTOMOC OFF)
gc_use_pch(sandbox_site_core tests)

add_executable(sandbox_site ${PROJECT_SOURCE_DIR}/tools/sandbox/SandboxMain.cpp)
target_link_libraries(sandbox_site PRIVATE sandbox_site_core)
target_compile_definitions(sandbox_site PRIVATE
  GC_INSTALL_DIR="${GC_INSTALL_DIR}"
  GC_SANDBOX_DIR="${CMAKE_BINARY_DIR}/sandbox"
  GC_SANDBOX_RUNTIME="${CMAKE_BINARY_DIR}/tests/scripted_movie"
  GC_SANDBOX_SCRIPTS="${PROJECT_SOURCE_DIR}/tools/sandbox/movies"
  GC_SANDBOX_MOVIES="${GC_SANDBOX_MOVIE_DIR}")
set_target_properties(sandbox_site PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools AUTOMOC OFF)
gc_use_pch(sandbox_site tests)
# The site hands out a copy of these.
add_dependencies(sandbox_site client scripted_movie sandbox_movies)

# The site's SWF movies, made at build time from their descriptions with the project's writer.
include(${PROJECT_SOURCE_DIR}/tests/support/swf/swf.cmake)
add_executable(sandbox_movie_maker ${PROJECT_SOURCE_DIR}/tools/sandbox/movies/MovieMaker.cpp)
target_link_libraries(sandbox_movie_maker PRIVATE gc_swf_writer)
set_target_properties(sandbox_movie_maker PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools AUTOMOC OFF)
file(GLOB sandbox_movie_descriptions CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/sandbox/movies/*.movie)
# The macros that several descriptions include.
file(GLOB sandbox_movie_macros CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/sandbox/movies/*.macros)
set(sandbox_movie_files "")
foreach(description ${sandbox_movie_descriptions})
  get_filename_component(movie_name ${description} NAME_WE)
  set(movie_file ${GC_SANDBOX_MOVIE_DIR}/${movie_name}.swf)
  add_custom_command(OUTPUT ${movie_file}
    COMMAND sandbox_movie_maker ${GC_SANDBOX_MOVIE_DIR} ${description}
    DEPENDS sandbox_movie_maker ${description} ${sandbox_movie_macros}
    COMMENT "Making the sandbox movie ${movie_name}.swf")
  list(APPEND sandbox_movie_files ${movie_file})
endforeach()
add_custom_target(sandbox_movies DEPENDS ${sandbox_movie_files})
