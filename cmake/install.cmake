# Installing the game: the executable in bin/, its assets under share/cargo-game/ (where the
# executable looks for them, platform/core/asset_root.hpp), a desktop entry and an icon; and the
# Debian package CPack makes of that (scripts/package).
include(GNUInstallDirs)

install(TARGETS cargo-game RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/scenes ${CMAKE_SOURCE_DIR}/assets/resources
        DESTINATION ${CMAKE_INSTALL_DATADIR}/cargo-game)
# The font the text labels are drawn with when they name none (fonts-wqy-microhei).
install(FILES ${CMAKE_SOURCE_DIR}/assets/font-choice.txt
        DESTINATION ${CMAKE_INSTALL_DATADIR}/cargo-game)

# The icon is drawn at build time by a small program of ours (no picture files are shipped).
find_package(PkgConfig REQUIRED)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
add_executable(cargo-icon-maker ${CMAKE_SOURCE_DIR}/cmake/icon_maker.cpp)
target_link_libraries(cargo-icon-maker PRIVATE PkgConfig::STB)
set(CARGO_ICON ${CMAKE_BINARY_DIR}/cargo-game.png)
add_custom_command(OUTPUT ${CARGO_ICON}
                   COMMAND cargo-icon-maker ${CARGO_ICON} 64
                   DEPENDS cargo-icon-maker
                   COMMENT "Drawing the game's icon")
add_custom_target(cargo-icon ALL DEPENDS ${CARGO_ICON})
install(FILES ${CARGO_ICON} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps)
install(FILES ${CMAKE_SOURCE_DIR}/cmake/cargo-game.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME cargo-game)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Cargo game developers <cargo-game@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D cargo-driving game")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # cargo-game_VERSION_ARCH.deb
# A cross build's package is of its target (CPack would take the host's dpkg architecture).
if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
endif()
# Shared libraries the executable links, found by dpkg-shlibdeps, and the font it draws with.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
