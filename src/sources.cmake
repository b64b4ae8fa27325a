# The game, one list per subsystem folder.
target_sources(ls_game PRIVATE src/game_anchor.cpp)
foreach(dir core run rider combat world frontend i18n host)
  if(EXISTS ${CMAKE_SOURCE_DIR}/src/${dir}/sources.cmake)
    include(src/${dir}/sources.cmake)
  endif()
endforeach()
