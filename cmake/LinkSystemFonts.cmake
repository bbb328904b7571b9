# Install step of the content: each font the content copied from a Debian font package (the
# manifest's `font` rows: `src=` the system files it may come from, `package=` the package) is
# replaced by a link to that system file, when the installed copy is the same file. Debian then
# ships each font once, and its security and bug fixes reach the game. Set before this runs:
# GD_MANIFEST (the manifest) and GD_FONT_SUBDIR (the fonts' folder under the prefix).
set(dir "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${GD_FONT_SUBDIR}")
# Links are relative to where the fonts will be once installed (DESTDIR is only the staging
# folder of a package): /usr/share/games/glimmerdale/fonts -> ../../../fonts/...
set(final "${CMAKE_INSTALL_PREFIX}/${GD_FONT_SUBDIR}")
file(STRINGS "${GD_MANIFEST}" rows REGEX "^fonts/[^\t]+\tfont\t")
foreach(row IN LISTS rows)
  string(REGEX MATCH "^fonts/([^\t]+)\tfont\t" _ "${row}")
  set(name "${CMAKE_MATCH_1}")
  string(REGEX MATCH "src=([^|\t]+)" _ "${row}")
  string(REPLACE ":" ";" sources "${CMAKE_MATCH_1}")
  set(installed "${dir}/${name}")
  if(NOT EXISTS "${installed}" OR IS_SYMLINK "${installed}")
    continue()
  endif()
  foreach(system IN LISTS sources)
    if(EXISTS "${system}")
      file(SHA256 "${system}" a)
      file(SHA256 "${installed}" b)
      if(a STREQUAL b)
        file(RELATIVE_PATH target "${final}" "${system}")
        file(REMOVE "${installed}")
        file(CREATE_LINK "${target}" "${installed}" SYMBOLIC)
        message(STATUS "Linked: ${installed} -> ${target}")
      endif()
      break()
    endif()
  endforeach()
endforeach()
