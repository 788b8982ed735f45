# Pictures: make_graph draws every picture of the manifest into graph.dat;
# make_graph_sheet lays them all out in one PNG for a person to look at.
file(GLOB GRAPH_ART_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/graph/*.cpp)
add_library(graph_art OBJECT ${GRAPH_ART_SOURCES})
target_include_directories(graph_art PUBLIC ${CMAKE_SOURCE_DIR}/tools)
# The pictures are drawn with the game's own drawing code.
target_link_libraries(graph_art PUBLIC shooter_render)
foreach(tool make_graph make_graph_sheet)
  target_link_libraries(${tool} PRIVATE graph_art)
endforeach()
add_custom_command(
  OUTPUT ${GAME_DIR}/graph.dat
  COMMAND ${CMAKE_COMMAND} -E make_directory ${GAME_DIR}
  COMMAND make_graph ${GAME_DIR}/graph.dat
  DEPENDS make_graph
  COMMENT "Drawing the pictures into graph.dat")
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/contact-sheet.png
  COMMAND make_graph_sheet ${GAME_DIR}/graph.dat ${CMAKE_BINARY_DIR}/contact-sheet.png
  DEPENDS make_graph_sheet ${GAME_DIR}/graph.dat
  COMMENT "Contact sheet of every picture")
add_custom_target(graph_data DEPENDS ${GAME_DIR}/graph.dat ${CMAKE_BINARY_DIR}/contact-sheet.png)
add_dependencies(game_data graph_data)
