# Message templates: the UTF-8 source becomes Windows-1251 with CRLF line ends.
add_custom_command(
  OUTPUT ${GAME_DIR}/words.txt
  COMMAND ${CMAKE_COMMAND} -E make_directory ${GAME_DIR}
  COMMAND words_1251 ${CMAKE_SOURCE_DIR}/data/words.txt ${GAME_DIR}/words.txt
  DEPENDS words_1251 ${CMAKE_SOURCE_DIR}/data/words.txt
  COMMENT "Message templates in Windows-1251")
add_custom_target(words_data DEPENDS ${GAME_DIR}/words.txt)
add_dependencies(game_data words_data)
