# The default settings go into the game folder only where it has none, so a
# player's own settings are never overwritten; each new folder gets a nick of its own.
add_custom_target(default_settings
  COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_SOURCE_DIR}/data/yvsetup.ini -DDST=${GAME_DIR}/yvsetup.ini
          -P ${CMAKE_SOURCE_DIR}/scripts/default_settings.cmake
  COMMENT "Default settings")
add_dependencies(game_data default_settings)

# The folder the running match records into.
add_custom_target(replay_folder COMMAND ${CMAKE_COMMAND} -E make_directory ${GAME_DIR}/replays)
add_dependencies(game_data replay_folder)
