# lanesplitter-board, the daily challenge's leaderboard (see docs/leaderboard.md): an HTTP service
# with the game's own code inside, to play submitted runs back.
pkg_check_modules(MICROHTTPD REQUIRED IMPORTED_TARGET libmicrohttpd)
pkg_check_modules(LIBPQ REQUIRED IMPORTED_TARGET libpq)

add_library(ls_board OBJECT
  board/Board.cpp
  board/Database.cpp
  board/HttpServer.cpp
  board/Verifier.cpp
)
target_compile_options(ls_board PRIVATE ${LS_WARNINGS})
target_include_directories(ls_board PUBLIC ${CMAKE_SOURCE_DIR}/board)
target_link_libraries(ls_board PUBLIC ls_app ls_game ls_platform nlohmann_json::nlohmann_json
  PkgConfig::MICROHTTPD PkgConfig::LIBPQ SQLite::SQLite3)

add_executable(lanesplitter-board board/main.cpp)
target_compile_options(lanesplitter-board PRIVATE ${LS_WARNINGS})
target_link_libraries(lanesplitter-board PRIVATE ls_board ls_app ls_game ls_platform)

# A load on a board over the loopback (board/load-test runs it, with a kill -9 in the middle).
if(LS_BUILD_TESTS)
  find_package(CURL REQUIRED)
  add_executable(lanesplitter-board-load board/LoadTest.cpp)
  target_compile_options(lanesplitter-board-load PRIVATE ${LS_WARNINGS})
  target_link_libraries(lanesplitter-board-load PRIVATE ls_board ls_app ls_game ls_platform CURL::libcurl)
endif()
