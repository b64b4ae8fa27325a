ls_test_suite(render_tests
  tests/render/RenderFixture.h
  tests/render/CameraTest.cpp
  tests/render/VisibilityTest.cpp
  tests/render/ParticleTest.cpp
  tests/render/AnimationTest.cpp
  tests/render/AssetTest.cpp
  tests/render/DrawTest.cpp
  tests/render/DetailTest.cpp
  tests/render/UploadTest.cpp
  tests/render/LookTest.cpp
  tests/render/DemoSceneTest.cpp
)
# Every shader variant compiles as desktop GLSL 3.30 and as GLSL ES 3.00 (the web and phone build).
find_package(Python3 COMPONENTS Interpreter REQUIRED)
find_program(LS_GLSLANG_VALIDATOR glslangValidator)
add_test(NAME render.shaders
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/render/check_shaders.py
          "${LS_GLSLANG_VALIDATOR}" ${CMAKE_SOURCE_DIR}/src/platform/render/shaders)
