# Installs the build into a fresh prefix and runs the installed game from there, away from the
# source and build trees: a scenario passes on the installed assets; with those assets moved, the
# game says it cannot find its build list, and --assets naming their new place runs it again.
#
#   cmake -DBUILD=<build dir> -DWORK=<scratch dir> -DSCENARIO=<file.scn> [-DEMULATOR=<a|b>]
#         -P installed_run.cmake
# EMULATOR, words separated by "|", goes in front of the game (a cross build's qemu-user).

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${WORK}/prefix"
                RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "install failed: ${err}")
endif()
set(game "${WORK}/prefix/bin/cargo-game")
if(DEFINED EMULATOR)
  string(REPLACE "|" ";" game "${EMULATOR}|${game}")
endif()
file(COPY "${SCENARIO}" DESTINATION "${WORK}")
get_filename_component(name "${SCENARIO}" NAME)

function(run expect_code expect_text)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE code
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code STREQUAL "${expect_code}")
    message(FATAL_ERROR "${ARGN}: expected exit ${expect_code}, got ${code}\n${out}${err}")
  endif()
  string(FIND "${out}${err}" "${expect_text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${ARGN}: expected the output to hold \"${expect_text}\"\n${out}${err}")
  endif()
endfunction()

run(0 "cargo-game " ${game} --version)
run(0 "passed" ${game} --headless --scenario ${name})
file(RENAME "${WORK}/prefix/share/cargo-game" "${WORK}/moved-assets")
run(2 "moved-assets" ${game} --headless --scenario ${name} --assets "${WORK}/moved-assets/../nowhere")
run(0 "passed" ${game} --headless --scenario ${name} --assets "${WORK}/moved-assets")
