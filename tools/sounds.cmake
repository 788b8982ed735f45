# Sounds: make_sounds synthesises every sample into the game's "sound" folder.
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/sounds.stamp
  COMMAND make_sounds ${GAME_DIR}/sound
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/sounds.stamp
  DEPENDS make_sounds
  COMMENT "Synthesising the sounds")
add_custom_target(sound_data DEPENDS ${CMAKE_BINARY_DIR}/sounds.stamp)
add_dependencies(game_data sound_data)
