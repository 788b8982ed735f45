# Compiles every map source data/maps/NAME.txt into game/maps/NAME.yvm and
# data/maps/sheeps/NAME.txt into game/maps/sheeps/NAME.yvm.
file(GLOB MAP_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/maps/*.txt)
file(GLOB SHEEP_MAP_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/maps/sheeps/*.txt)
set(MAP_OUTPUTS)
foreach(pair IN ITEMS "maps;${MAP_SOURCES}" "maps/sheeps;${SHEEP_MAP_SOURCES}")
  list(POP_FRONT pair folder)
  foreach(src IN LISTS pair)
    get_filename_component(name ${src} NAME_WE)
    set(out ${GAME_DIR}/${folder}/${name}.yvm)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${GAME_DIR}/${folder}
      COMMAND mapc ${src} ${out}
      DEPENDS mapc ${src}
      COMMENT "Compiling map ${folder}/${name}.yvm"
      VERBATIM)
    list(APPEND MAP_OUTPUTS ${out})
  endforeach()
endforeach()
add_custom_target(game_maps DEPENDS ${MAP_OUTPUTS})
add_dependencies(game_data game_maps)
