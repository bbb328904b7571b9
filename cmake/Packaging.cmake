# `cpack -G DEB` in the build folder: two Debian packages in Debian's layout for games.
#   glimmerdale       the program (/usr/games/glimmerdale), its menu entry, icons, AppStream
#                     metainfo and manual page; its library dependencies worked out by
#                     dpkg-shlibdeps
#   glimmerdale-data  the content (/usr/share/games/glimmerdale), the same on every architecture;
#                     its fonts are links into Debian's font packages
# Each carries the copyright file and the changelog in /usr/share/doc/<package>.
set(CPACK_PACKAGE_NAME glimmerdale)
set(CPACK_PACKAGE_VENDOR "Glimmerdale developers")
set(CPACK_PACKAGE_CONTACT "Glimmerdale developers <glimmerdale@users.noreply.github.com>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL program data)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${GD_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME glimmerdale)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_DEPENDS "glimmerdale-data (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_PROGRAM_PACKAGE_RECOMMENDS "xdg-user-dirs")
set(CPACK_DEBIAN_PROGRAM_DESCRIPTION "children's spa game: six treatments for a princess
A princess receives six treatments (legs, back, face, feet, hands,
underarms): the player drags tools over her while voice lines guide every
step, then decorates the finished look in a painting studio and keeps it as
a picture. Made for young children: it speaks and reads English, Spanish,
French, German, Brazilian Portuguese and Hindi.")

set(CPACK_DEBIAN_DATA_PACKAGE_NAME glimmerdale-data)
set(CPACK_DEBIAN_DATA_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_DATA_PACKAGE_DEPENDS "fonts-comic-neue, fonts-noto-core")
set(CPACK_DEBIAN_DATA_DESCRIPTION "children's spa game: six treatments for a princess (content)
The pictures, voice lines in six languages, sounds, music and particle
effects of Glimmerdale, a children's spa game.")

# Reproducible packages: every file in the .deb carries the time of the commit it is packaged
# from, not the time of the build (a SOURCE_DATE_EPOCH already set wins). cpack asks git when it
# runs, so a build folder configured at an older commit still stamps the current one.
find_package(Git QUIET)
configure_file(${CMAKE_CURRENT_LIST_DIR}/CPackProjectConfig.cmake.in ${CMAKE_BINARY_DIR}/CPackProjectConfig.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackProjectConfig.cmake)

include(CPack)
