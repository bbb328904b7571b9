# `cpack -G DEB` in the build folder: a .deb of the desktop game (program, assets, menu entry and
# icon under /usr), its library dependencies worked out by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME glimmerdale)
set(CPACK_PACKAGE_VENDOR "Glimmerdale developers")
set(CPACK_PACKAGE_CONTACT "Glimmerdale developers <glimmerdale@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "children's spa game: six treatments for a princess and a painting studio")
set(CPACK_PACKAGE_DESCRIPTION
    "A princess receives six treatments (legs, back, face, feet, hands, underarms): the player drags tools over her while voice lines guide every step, then decorates the finished look in a painting studio and keeps it as a picture.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-user-dirs")

# Reproducible packages: every file in the .deb carries the time of the commit it is packaged
# from, not the time of the build (a SOURCE_DATE_EPOCH already set wins). cpack asks git when it
# runs, so a build folder configured at an older commit still stamps the current one.
find_package(Git QUIET)
configure_file(${CMAKE_CURRENT_LIST_DIR}/CPackProjectConfig.cmake.in ${CMAKE_BINARY_DIR}/CPackProjectConfig.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackProjectConfig.cmake)

include(CPack)
