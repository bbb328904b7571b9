# The desktop program's own pieces, tested without a window: its options, its folders and the
# touch ids of its window input.
if(TARGET desktop_tests)
  target_sources(desktop_tests PRIVATE ${PROJECT_SOURCE_DIR}/host/desktop/Options.cpp
                 ${PROJECT_SOURCE_DIR}/host/desktop/Folders.cpp ${PROJECT_SOURCE_DIR}/host/desktop/WindowInput.cpp)
  target_link_libraries(desktop_tests PRIVATE PkgConfig::SDL2)
endif()
