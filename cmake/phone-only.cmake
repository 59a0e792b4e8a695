# Initial cache for the phone's build on this machine: the desktop window left out
# (CARGO_DESKTOP=OFF), and its libraries made impossible to find, so that a build of the phone
# library and its tests shows it needs none of them, installed or not:
#
#   cmake -S . -B build/phone -G Ninja -C cmake/phone-only.cmake [-D...]
#
# SDL2 and SDL2_mixer come as CMake packages: find_package is told they are disabled (a REQUIRED
# search for one then stops the configure). Dear ImGui (and SDL2 again) come as pkg-config
# modules: pkg-config runs here with a search folder of its own, which holds every module of the
# system's folders but the desktop ones.

# An initial cache is read before the project sets its policies.
cmake_policy(VERSION 3.25)

set(CARGO_DESKTOP OFF CACHE BOOL "Build the desktop window (SDL2, Dear ImGui, the desktop host)")

set(cargo_desktop_packages SDL2 SDL2_mixer imgui)
foreach(package IN LISTS cargo_desktop_packages)
  set(CMAKE_DISABLE_FIND_PACKAGE_${package} ON CACHE BOOL "A desktop package: not for the phone's build")
endforeach()

set(cargo_desktop_modules sdl2 SDL2_mixer imgui)
find_program(cargo_pkg_config NAMES pkg-config pkgconf REQUIRED)
execute_process(COMMAND ${cargo_pkg_config} --variable pc_path pkg-config
                OUTPUT_VARIABLE cargo_pc_path OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT cargo_pc_path)
  message(FATAL_ERROR "phone-only.cmake: ${cargo_pkg_config} names no search folders (pc_path)")
endif()
if(CMAKE_BINARY_DIR MATCHES "'" OR cargo_pkg_config MATCHES "'")
  message(FATAL_ERROR "phone-only.cmake: a build folder or pkg-config path holding ' is not supported")
endif()
set(cargo_phone_pc ${CMAKE_BINARY_DIR}/phone-pkgconfig)
file(REMOVE_RECURSE ${cargo_phone_pc})
file(MAKE_DIRECTORY ${cargo_phone_pc})
string(REPLACE ":" ";" cargo_pc_path "${cargo_pc_path}")
foreach(dir IN LISTS cargo_pc_path)
  file(GLOB modules ${dir}/*.pc)
  foreach(module IN LISTS modules)
    get_filename_component(stem ${module} NAME_WLE)
    # The first folder of the search path wins, as it does for pkg-config itself.
    if(NOT stem IN_LIST cargo_desktop_modules AND NOT EXISTS ${cargo_phone_pc}/${stem}.pc)
      file(CREATE_LINK ${module} ${cargo_phone_pc}/${stem}.pc SYMBOLIC)
    endif()
  endforeach()
endforeach()

# FindPkgConfig runs this for every module, in this configure and in the ones the build reruns.
set(cargo_wrapper ${CMAKE_BINARY_DIR}/phone-pkg-config)
file(WRITE ${cargo_wrapper}
     "#!/bin/sh\n# pkg-config without the desktop's modules (cmake/phone-only.cmake)\n"
     "PKG_CONFIG_LIBDIR='${cargo_phone_pc}' PKG_CONFIG_PATH= exec '${cargo_pkg_config}' \"$@\"\n")
file(CHMOD ${cargo_wrapper} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                        WORLD_READ WORLD_EXECUTE)
set(PKG_CONFIG_EXECUTABLE ${cargo_wrapper} CACHE FILEPATH "pkg-config, without the desktop's modules")
