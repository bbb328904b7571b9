# The libraries of the web edition, built for wasm by scripts/build-web-deps.sh into
# GD_WEB_DEPS (include/, lib/). They take the names the native build finds, so the engine's
# CMake is the same for both.
set(GD_WEB_DEPS "" CACHE PATH "Prefix of the wasm libraries (scripts/build-web-deps.sh)")
if(NOT EXISTS "${GD_WEB_DEPS}/include/pixman-1/pixman.h")
  message(FATAL_ERROR "GD_WEB_DEPS (${GD_WEB_DEPS}) holds no wasm libraries: run scripts/build-web.sh")
endif()

function(gd_web_library target)
  cmake_parse_arguments(ARG "" "" "LIBS;INCLUDES" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(lib ${ARG_LIBS})
    list(APPEND libs ${GD_WEB_DEPS}/lib/${lib})
  endforeach()
  set(includes)
  foreach(dir ${ARG_INCLUDES})
    list(APPEND includes ${GD_WEB_DEPS}/include/${dir})
  endforeach()
  set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${libs}"
                                             INTERFACE_INCLUDE_DIRECTORIES "${includes}")
endfunction()

gd_web_library(PkgConfig::PIXMAN LIBS libpixman-1.a INCLUDES pixman-1)
gd_web_library(PkgConfig::FREETYPE LIBS libfreetype.a libz.a INCLUDES freetype2)
gd_web_library(PkgConfig::HARFBUZZ LIBS libharfbuzz.a libfreetype.a libz.a INCLUDES harfbuzz)
gd_web_library(PkgConfig::PUGIXML LIBS libpugixml.a INCLUDES .)
gd_web_library(ZLIB::ZLIB LIBS libz.a INCLUDES .)
gd_web_library(PNG::PNG LIBS libpng16.a libz.a INCLUDES .)
gd_web_library(JPEG::JPEG LIBS libjpeg.a INCLUDES .)
gd_web_library(SQLite::SQLite3 LIBS libsqlite3.a INCLUDES .)
gd_web_library(nlohmann_json::nlohmann_json INCLUDES .)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
# The threaded engine (scripts/build-web.sh builds both): everything compiled and linked with
# -pthread, the page's memory shared with its workers.
option(GD_WEB_THREADS "Build the threaded web engine (glimmerdale-threads.*), for cross-origin isolated pages" OFF)
if(GD_WEB_THREADS)
  add_compile_options(-pthread)
  add_link_options(-pthread)
endif()
