include(cmake/WindowIcon.cmake)

# The executable's code, as a library so the app tests run it in-process; main() stays thin.
add_library(ls_app OBJECT
  app/App.cpp
  app/AppStart.cpp
  app/MainLoop.cpp
  app/Options.cpp
  app/Paths.cpp
  app/Scenario.cpp
  app/DrawnTexts.cpp
  app/Autoplay.cpp
  app/replay/Codec.cpp
  app/replay/Recording.cpp
  app/replay/StateHash.cpp
  app/replay/SessionHost.cpp
  app/replay/Recorder.cpp
  app/replay/ReplayPlayer.cpp
  app/replay/KeptRuns.cpp
  app/ReplayViewer.cpp
  app/Ghost.cpp
  app/BoardClient.cpp
  app/DataDir.cpp
  app/UserDirs.cpp
  ${LS_BUILD_INFO_CPP}
  ${LS_WINDOW_ICON_CPP}
)
add_dependencies(ls_app ls_build_info)
target_compile_options(ls_app PRIVATE ${LS_WARNINGS})
target_include_directories(ls_app PUBLIC ${CMAKE_SOURCE_DIR}/app)
target_link_libraries(ls_app PUBLIC ls_game ls_platform nlohmann_json::nlohmann_json)

if(EMSCRIPTEN)
  target_sources(ls_app PRIVATE app/WebProbe.cpp)
endif()
if(ANDROID)
  target_sources(ls_app PRIVATE app/AndroidBridge.cpp)
endif()

target_sources(lanesplitter PRIVATE
  app/main.cpp
)
target_link_libraries(lanesplitter PRIVATE ls_app)
