# Runs one scenario through the game and checks its exit code and output.
#
#   cmake -DGAME=<cargo-game> -DSCENARIO=<file.scn> [-DSCENES=<build list>]
#         [-DEXIT=<code>] [-DOUTPUT=<text>] [-DONCE=<text>] [-DARGS=<a|b|c>] -P run_scenario.cmake
#
# A scenario file states what its run must give in header comments, read when no -D says it:
#   # exit: 1
#   # output: some_file.scn:7: expected ...      (may repeat; each text must appear)
# ONCE: a text the output must hold exactly once. EXIT defaults to 0. ARGS, words separated by "|", replaces "--headless --scenario SCENARIO".

if(NOT DEFINED GAME OR NOT DEFINED SCENARIO)
  message(FATAL_ERROR "run_scenario.cmake needs -DGAME and -DSCENARIO")
endif()

set(expected_outputs "")
if(DEFINED OUTPUT)
  list(APPEND expected_outputs "${OUTPUT}")
endif()
if(EXISTS "${SCENARIO}")
  file(STRINGS "${SCENARIO}" header REGEX "^# (exit|output): ")
  foreach(line IN LISTS header)
    if(line MATCHES "^# exit: ([0-9]+)$" AND NOT DEFINED EXIT)
      set(EXIT "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^# output: (.+)$" AND NOT DEFINED OUTPUT)
      list(APPEND expected_outputs "${CMAKE_MATCH_1}")
    endif()
  endforeach()
endif()
if(NOT DEFINED EXIT)
  set(EXIT 0)
endif()

if(DEFINED ARGS)
  string(REPLACE "|" ";" words "${ARGS}")
  set(command "${GAME}" ${words})
else()
  set(command "${GAME}" --headless --scenario "${SCENARIO}")
endif()
if(DEFINED SCENES)
  list(APPEND command --scenes "${SCENES}")
endif()

execute_process(COMMAND ${command} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(all "${out}${err}")
if(NOT code STREQUAL "${EXIT}")
  message(FATAL_ERROR "expected exit code ${EXIT}, got ${code}\n--- output ---\n${all}")
endif()
foreach(text IN LISTS expected_outputs)
  string(FIND "${all}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "expected the output to contain:\n  ${text}\n--- output ---\n${all}")
  endif()
endforeach()
if(DEFINED ONCE)
  string(FIND "${all}" "${ONCE}" first)
  string(FIND "${all}" "${ONCE}" last REVERSE)
  if(first EQUAL -1 OR NOT first EQUAL last)
    message(FATAL_ERROR "expected the output to hold this once:\n  ${ONCE}\n--- output ---\n${all}")
  endif()
endif()
message(STATUS "exit ${code} as expected")
