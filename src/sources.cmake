# The game, one list per subsystem folder.
foreach(dir core world sound rider run combat garage hud menu i18n host)
  include(src/${dir}/sources.cmake)
endforeach()
