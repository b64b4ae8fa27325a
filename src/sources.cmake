# The game, one list per subsystem folder.
foreach(dir core run rider combat world frontend i18n host)
  include(src/${dir}/sources.cmake)
endforeach()
