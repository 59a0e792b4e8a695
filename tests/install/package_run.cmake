# Makes the Debian package of this build and runs the game from its files unpacked into a clean
# folder (dpkg -x): the package declares its dependencies, holds a desktop entry and an icon, and
# the unpacked game checks its scenes and plays a scenario on its packaged assets.
#
#   cmake -DBUILD=<build dir> -DWORK=<scratch dir> -DSCENARIO=<file.scn> -DWINDOW=ON|OFF
#         [-DEMULATOR=<a|b>] -P package_run.cmake
#
# WINDOW tells whether the build has the desktop window: the game then depends on SDL2, and
# without it (the phone's build) it must not. The package is of the build's architecture
# (cargo-game_VERSION_ARCH.deb: amd64, or arm64 from the cross build); EMULATOR, words separated
# by "|", goes in front of the unpacked game.

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/root")
execute_process(COMMAND cpack --config "${BUILD}/CPackConfig.cmake" -B "${WORK}"
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(GLOB debs "${WORK}/cargo-game_*.deb")
if(NOT code EQUAL 0 OR NOT debs)
  message(FATAL_ERROR "cpack made no cargo-game_VERSION_ARCH.deb: ${out}${err}")
endif()
list(GET debs 0 deb)

execute_process(COMMAND dpkg-deb -f "${deb}" Depends OUTPUT_VARIABLE depends)
set(needs libsqlite3-0 libbullet fonts-wqy-microhei)
if(WINDOW)
  list(APPEND needs libsdl2-2.0-0)
else()
  string(FIND "${depends}" "libsdl2" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the package of a build without the window depends on SDL2: ${depends}")
  endif()
endif()
foreach(needed IN LISTS needs)
  string(FIND "${depends}" "${needed}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the package does not depend on ${needed}: ${depends}")
  endif()
endforeach()

execute_process(COMMAND dpkg -x "${deb}" "${WORK}/root" RESULT_VARIABLE code)
foreach(f usr/bin/cargo-game usr/share/applications/cargo-game.desktop
          usr/share/icons/hicolor/64x64/apps/cargo-game.png usr/share/cargo-game/scenes/build.json)
  if(NOT EXISTS "${WORK}/root/${f}")
    message(FATAL_ERROR "the package lacks ${f}")
  endif()
endforeach()

file(COPY "${SCENARIO}" DESTINATION "${WORK}")
get_filename_component(name "${SCENARIO}" NAME)
set(game "${WORK}/root/usr/bin/cargo-game")
if(DEFINED EMULATOR)
  string(REPLACE "|" ";" game "${EMULATOR}|${game}")
endif()
foreach(run "--check" "--headless;--scenario;${name}")
  execute_process(COMMAND ${game} ${run} WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE code
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${game} ${run}: exit ${code}\n${out}${err}")
  endif()
endforeach()

# The packaged game reads its packaged scenes: a fault made there is the one --check reports.
set(scene "${WORK}/root/usr/share/cargo-game/scenes/gameplay.json")
file(READ "${scene}" text)
string(REPLACE "\"tag\": \"Goods\"" "\"tag\": \"Untagged\"" text "${text}")
file(WRITE "${scene}" "${text}")
execute_process(COMMAND ${game} --check WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE code
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(FIND "${out}" "${scene}: GamePlayManager: GamePlayManager needs an active object tagged \"Goods\"" at)
if(NOT code EQUAL 1 OR at EQUAL -1)
  message(FATAL_ERROR "--check on the packaged scenes: exit ${code}\n${out}${err}")
endif()
