# Every system library the project links, found once here.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
# The JDK is needed only for the JNI library and its JVM tests: playing on the desktop needs none.
if(GD_BUILD_JNI)
  if(NOT DEFINED ENV{JAVA_HOME})
    foreach(candidate /usr/lib/jvm/default-java)  # Debian's default JDK, whatever its version
      if(EXISTS ${candidate}/include/jni.h)
        set(ENV{JAVA_HOME} ${candidate})
        break()
      endif()
    endforeach()
  endif()
  if(ANDROID)
    find_package(JNI REQUIRED)  # the NDK's jni.h; there is no JVM to link on a device
  elseif(CMAKE_CROSSCOMPILING)
    # A cross build (cmake/toolchain-arm64.cmake) builds the library, not its JVM tests: it
    # needs only the build machine's jni.h, whose types are the same on every Linux.
    find_path(GD_JNI_INCLUDE jni.h PATHS $ENV{JAVA_HOME}/include NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH REQUIRED)
    set(JNI_INCLUDE_DIRS ${GD_JNI_INCLUDE} ${GD_JNI_INCLUDE}/linux)
  else()
    find_package(JNI REQUIRED COMPONENTS JVM)
  endif()
endif()
pkg_check_modules(PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
# Optional: without it, labels take missing characters from the fonts shipped in the assets.
pkg_check_modules(FONTCONFIG IMPORTED_TARGET fontconfig)
pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)
# The desktop's window, sound and HTTP; an Android build (the NDK's toolchain sets ANDROID)
# builds only the library, whose host brings all three.
if(NOT ANDROID)
  find_package(CURL REQUIRED)
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
  pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
endif()
