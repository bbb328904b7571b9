# Every host folder with a CMakeLists.txt is a host; each says itself which builds it belongs to
# (the desktop program and the null host natively, the page under emscripten, the JNI library
# with GD_BUILD_JNI) and returns early in the others.
file(GLOB GD_HOST_LISTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/host/*/CMakeLists.txt)
foreach(host_list ${GD_HOST_LISTS})
  get_filename_component(host_dir ${host_list} DIRECTORY)
  add_subdirectory(${host_dir})
endforeach()
