# Checks what the phone library links: its DT_NEEDED entries hold no desktop-only library, its
# symbols name nothing of the desktop (SDL2, Dear ImGui, X11, GLX, the desktop host), and its
# entries are exactly the libraries listed in the dependency section of the integrator's page.
#
#   cmake -DLIBRARY=<libcargo_game.so> -DREADELF=<readelf> -DNM=<nm> -DDOC=<docs/android.md>
#         [-DSANITIZE=ON] -P library_needs.cmake
#
# Instead of LIBRARY, DYNAMIC names a saved `readelf -d` listing and SYMBOLS a saved `nm -C`
# listing (the check's own tests). With SANITIZE=ON the sanitizer runtimes that g++ links are
# allowed and left out of the comparison with the page.
#
# The page's list is the section headed SECTION below: every line "- `name`..." is one library,
# named without its ".so" and version (the versions are the platform's); the dynamic loader,
# named per processor (ld-linux-x86-64.so.2, ld-linux-aarch64.so.1), is listed as `ld-linux`. The
# loader loads every library, named or not: a library names it only where it calls the loader by
# name (x86-64's __tls_get_addr); on ARM64 thread-local storage goes through descriptors the
# loader fills in, and there is no entry. Listed, the loader counts as linked either way.

cmake_policy(VERSION 3.25)

set(SECTION "## What the library links")

if(DEFINED LIBRARY)
  get_filename_component(name "${LIBRARY}" NAME)
  if(NOT EXISTS "${LIBRARY}")
    message(FATAL_ERROR "${LIBRARY}: no such file")
  endif()
  execute_process(COMMAND "${READELF}" -d "${LIBRARY}" RESULT_VARIABLE code
                  OUTPUT_VARIABLE dynamic ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${READELF} -d ${LIBRARY} failed (${code}): ${err}")
  endif()
  # The dynamic symbols (what the library takes from others and offers), and the full table
  # where the library is not stripped (what was linked into it statically).
  set(symbols "")
  foreach(table "-D" "")
    execute_process(COMMAND "${NM}" -C ${table} "${LIBRARY}" RESULT_VARIABLE code
                    OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT code EQUAL 0 AND NOT err MATCHES "no symbols")
      message(FATAL_ERROR "${NM} -C ${table} ${LIBRARY} failed (${code}): ${err}")
    endif()
    string(APPEND symbols "${out}")
  endforeach()
else()
  get_filename_component(name "${DYNAMIC}" NAME)
  file(READ "${DYNAMIC}" dynamic)
  set(symbols "")
  if(DEFINED SYMBOLS)
    file(READ "${SYMBOLS}" symbols)
  endif()
endif()

# Named by its soname where it has one (a saved listing's file name says nothing).
if(dynamic MATCHES "\\(SONAME\\)[ \t]+Library soname: \\[([^]\n]+)\\]")
  set(name "${CMAKE_MATCH_1}")
endif()

string(REGEX MATCHALL "\\(NEEDED\\)[ \t]+Shared library: \\[[^]\n]+\\]" lines "${dynamic}")
set(needed "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE ".*\\[([^]]+)\\]$" "\\1" entry "${line}")
  list(APPEND needed "${entry}")
endforeach()
if(NOT needed)
  message(FATAL_ERROR "${name}: no DT_NEEDED entry read; is it a shared library?\n${dynamic}")
endif()

# Desktop-only libraries: pattern on the entry, then what it is.
set(desktop_libraries
  "^libSDL2_mixer" "SDL2_mixer"
  "^libSDL2" "SDL2"
  "^libimgui" "Dear ImGui"
  "^libX[A-Za-z0-9]*\\.so" "X11"
  "^libxcb" "X11 (xcb)"
  "^libxkbcommon" "the desktop's keyboard maps"
  "^libwayland" "Wayland"
  "^libdecor" "Wayland window decorations"
  "^libGLX" "GLX, desktop OpenGL"
  "^libGL\\.so" "desktop OpenGL"
  "^libOpenGL\\.so" "desktop OpenGL"
  "^libGLU" "GLU, desktop OpenGL"
  "^libasound" "ALSA"
  "^libpulse" "PulseAudio"
  "^libpipewire" "PipeWire"
  "^libjack" "JACK"
  "^libdbus" "D-Bus"
  "^libudev" "udev")
set(faults "")
set(desktop_entries "")
foreach(entry IN LISTS needed)
  set(i 0)
  list(LENGTH desktop_libraries n)
  while(i LESS n)
    list(GET desktop_libraries ${i} pattern)
    math(EXPR j "${i} + 1")
    list(GET desktop_libraries ${j} what)
    if(entry MATCHES "${pattern}")
      string(APPEND faults "\n  ${name} links the desktop-only library ${entry} (${what})")
      list(APPEND desktop_entries "${entry}")
      break()
    endif()
    math(EXPR i "${i} + 2")
  endwhile()
endforeach()

# Desktop symbols: a pattern over one `nm -C` line's name, then what it belongs to. The C names
# are matched whole after the symbol's type letter; the C++ ones anywhere in the name.
set(desktop_symbols
  " [A-Za-z] SDL_[A-Za-z0-9_]*\n" "SDL2"
  " [A-Za-z] Mix_[A-Za-z0-9_]*\n" "SDL2_mixer"
  " [A-Za-z] glX[A-Za-z0-9_]*\n" "GLX"
  " [A-Za-z] X[A-Z][A-Za-z0-9]*\n" "X11"
  " [A-Za-z] xcb_[A-Za-z0-9_]*\n" "X11 (xcb)"
  " [A-Za-z] [^\n]*ImGui[^\n]*\n" "Dear ImGui"
  " [A-Za-z] [^\n]*app::(DesktopHost|DebugInspector|GlWindow|SdlAudioOutput|SdlInput)[^\n]*\n"
  "the desktop front end")
# Brackets ([abi:cxx11]) would keep CMake's lists from splitting; they are only shown.
string(REPLACE "[" "<" symbols "${symbols}")
string(REPLACE "]" ">" symbols "${symbols}")
string(REPLACE ";" "," symbols "${symbols}")
string(APPEND symbols "\n")
list(LENGTH desktop_symbols n)
set(i 0)
while(i LESS n)
  list(GET desktop_symbols ${i} pattern)
  math(EXPR j "${i} + 1")
  list(GET desktop_symbols ${j} what)
  string(REGEX MATCHALL "${pattern}" lines "${symbols}")
  set(found "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^ [A-Za-z] (.*)\n$" "\\1" symbol "${line}")
    list(APPEND found "${symbol}")
  endforeach()
  if(found)
    list(REMOVE_DUPLICATES found)
    list(LENGTH found count)
    string(APPEND faults "\n  ${name} holds ${count} symbols of ${what}:")
    set(shown 0)
    foreach(symbol IN LISTS found)
      if(shown EQUAL 5)
        string(APPEND faults "\n    ...")
        break()
      endif()
      string(APPEND faults "\n    ${symbol}")
      math(EXPR shown "${shown} + 1")
    endforeach()
  endif()
  math(EXPR i "${i} + 2")
endwhile()

# The page's list against the entries, both ways (a desktop entry is already reported).
file(READ "${DOC}" page)
get_filename_component(page_name "${DOC}" NAME)
string(FIND "${page}" "\n${SECTION}\n" start)
if(start EQUAL -1)
  message(FATAL_ERROR "${DOC} has no section \"${SECTION}\" listing the libraries ${name} needs")
endif()
string(SUBSTRING "${page}" ${start} -1 page)
string(LENGTH "\n${SECTION}\n" skip)
string(SUBSTRING "${page}" ${skip} -1 page)
string(FIND "${page}" "\n## " end)
if(NOT end EQUAL -1)
  string(SUBSTRING "${page}" 0 ${end} page)
endif()
string(REGEX MATCHALL "\n- `[^`\n]+`" items "\n${page}")
set(listed "")
foreach(item IN LISTS items)
  string(REGEX REPLACE "^\n- `([^`]+)`$" "\\1" item "${item}")
  list(APPEND listed "${item}")
endforeach()
if(NOT listed)
  message(FATAL_ERROR "${DOC}: the section \"${SECTION}\" lists no library (lines \"- `name`\")")
endif()

set(linked "")
foreach(entry IN LISTS needed)
  if(entry IN_LIST desktop_entries)
    continue()
  endif()
  string(REGEX REPLACE "\\.so(\\..*)?$" "" base "${entry}")
  if(base MATCHES "^ld-linux")
    set(base ld-linux)
  endif()
  if(SANITIZE AND base MATCHES "^lib(asan|ubsan|lsan|tsan)$")
    continue()
  endif()
  list(APPEND linked "${base}")
endforeach()
if("ld-linux" IN_LIST listed AND NOT "ld-linux" IN_LIST linked)
  list(APPEND linked ld-linux)
endif()
foreach(base IN LISTS linked)
  if(NOT base IN_LIST listed)
    string(APPEND faults "\n  ${name} needs ${base}, which ${page_name} does not list under \"${SECTION}\"")
  endif()
endforeach()
foreach(base IN LISTS listed)
  if(NOT base IN_LIST linked)
    string(APPEND faults "\n  ${page_name} lists ${base} under \"${SECTION}\", which ${name} does not link")
  endif()
endforeach()

if(faults)
  message(FATAL_ERROR "the phone library links more or less than it should:${faults}")
endif()
list(JOIN linked ", " linked)
message(STATUS "${name} links ${linked}: what ${page_name} lists, nothing of the desktop")
