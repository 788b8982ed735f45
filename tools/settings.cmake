# The default settings go into the game folder only where it has none, so a
# player's own settings are never overwritten.
add_custom_target(default_settings
  COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_SOURCE_DIR}/data/yvsetup.ini -DDST=${GAME_DIR}/yvsetup.ini
          -P ${CMAKE_SOURCE_DIR}/scripts/copy_if_missing.cmake
  COMMENT "Default settings")
add_dependencies(game_data default_settings)
