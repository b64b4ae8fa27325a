ls_test_suite(menu_tests
  tests/menu/TweensTest.cpp
  tests/menu/MenuBackdropTest.cpp
)
target_compile_definitions(menu_tests PRIVATE LS_MENU_DATA="${CMAKE_SOURCE_DIR}/tests/menu/data")
