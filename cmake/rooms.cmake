# One static library per room of the source tree. A room's headers are reached as
# "<prefix>/<name>.hpp" through an include folder of its own in the build tree, which only the
# room itself and the targets that link it see: an include that runs against the flow of the
# layers names a header no include path holds, and fails to build.
#
#   cargo_room(TARGET <target> DIR <source folder> PREFIX <include prefix>
#              [SOURCES <files>] [DEPS <targets and libraries>])
#
# Without SOURCES, every .cpp of DIR (not of its sub-folders) belongs to the room.
function(cargo_room)
  cmake_parse_arguments(ROOM "" "TARGET;DIR;PREFIX" "SOURCES;DEPS" ${ARGN})
  if(NOT ROOM_SOURCES)
    file(GLOB ROOM_SOURCES CONFIGURE_DEPENDS ${ROOM_DIR}/*.cpp)
  endif()
  set(root ${CMAKE_BINARY_DIR}/rooms/${ROOM_TARGET})
  get_filename_component(link ${root}/${ROOM_PREFIX} ABSOLUTE)
  get_filename_component(parent ${link} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT EXISTS ${link})
    file(CREATE_LINK ${ROOM_DIR} ${link} SYMBOLIC)
  endif()
  add_library(${ROOM_TARGET} STATIC ${ROOM_SOURCES})
  target_include_directories(${ROOM_TARGET} PUBLIC ${root})
  target_link_libraries(${ROOM_TARGET} PUBLIC ${ROOM_DEPS})
endfunction()
