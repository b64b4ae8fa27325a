if(TARGET lanesplitter-board)
  find_package(CURL REQUIRED)
  ls_test_suite(board_tests tests/board/BoardTest.cpp)
  target_link_libraries(board_tests PRIVATE ls_board ls_app CURL::libcurl)
  target_compile_definitions(board_tests PRIVATE
    LS_GAME_EXE="$<TARGET_FILE:lanesplitter>" LS_BOARD_EXE="$<TARGET_FILE:lanesplitter-board>"
    LS_PG_CLUSTER="${CMAKE_SOURCE_DIR}/tests/board/pg-cluster")
  add_dependencies(board_tests lanesplitter lanesplitter-board)
endif()
