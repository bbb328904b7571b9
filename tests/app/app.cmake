# Extra build pieces of the app tests: the desktop host bridge is tested alongside the game's
# side of the bridge, and the JNI library against a real JVM.
if(TARGET app_tests)
  target_sources(app_tests PRIVATE ${PROJECT_SOURCE_DIR}/host/desktop/DesktopHost.cpp
                 ${PROJECT_SOURCE_DIR}/host/desktop/Folders.cpp)
  target_link_libraries(app_tests PRIVATE PkgConfig::SDL2)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/jvm/jvm.cmake)
