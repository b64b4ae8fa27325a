ls_test_suite(ui_tests
  tests/ui/LayoutTest.cpp
  tests/ui/PointerTest.cpp
  tests/ui/DrawTest.cpp
  tests/ui/TextTest.cpp
  tests/ui/SpriteTest.cpp
  tests/ui/SceneFileTest.cpp
)
