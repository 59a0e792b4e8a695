# Compiles one line, `#include "HEADER"`, with the include folders a target offers to the code
# that links it, and checks the outcome: EXPECT=found (the header is reachable) or EXPECT=hidden
# (the compiler finds no such header: g++ and clang word that differently). Run as
#   cmake -DCOMPILER=... -DINCLUDES="a;b" -DHEADER=... -DEXPECT=... -DWORK=... -P check_include.cmake
file(MAKE_DIRECTORY ${WORK})
string(MAKE_C_IDENTIFIER "${HEADER}" stem)
set(source ${WORK}/${stem}.cpp)
file(WRITE ${source} "#include \"${HEADER}\"\n")
set(flags "")
foreach(dir IN LISTS INCLUDES)
  list(APPEND flags -I${dir})
endforeach()
execute_process(COMMAND ${COMPILER} -std=c++20 -fsyntax-only ${flags} ${source}
                RESULT_VARIABLE result ERROR_VARIABLE errors)
if(EXPECT STREQUAL "found")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${HEADER} should be reachable here:\n${errors}")
  endif()
elseif(NOT errors MATCHES "No such file or directory|file not found")
  message(FATAL_ERROR "${HEADER} should be out of reach here (result ${result}):\n${errors}")
endif()
