# Every level as a child at a desktop plays it: through the real window at real time, on a
# virtual X display with a window manager (Xvfb, openbox and xprop come with
# scripts/setup-deps.sh), at 768 x 1024 and in a letterboxed 1600 x 1200 side by side, studio
# and photo included; and every level on the jittered headless clock for a few seeds. One entry
# a level, so that levels run side by side too. A level plays about two minutes of real time on
# a few percent of a processor; the sanitizer pass plays the back in the window, the rest
# headless.
find_package(Python3 COMPONENTS Interpreter)
if(TARGET glimmerdale AND Python3_Interpreter_FOUND)
  foreach(level legs back face feet hands underarms)
    if(NOT GD_SANITIZE OR level STREQUAL "back")
      add_test(NAME e2e_window_autoplay_${level}
               COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/window_autoplay_check.py
                       --exe $<TARGET_FILE:glimmerdale> --assets ${CMAKE_BINARY_DIR}/assets --level ${level}
                       --frames 768x1024 1600x1200)
      set_tests_properties(e2e_window_autoplay_${level} PROPERTIES TIMEOUT 900)
      if(GD_SANITIZE)
        # as for the window test: the X and D-Bus libraries' own allocations are not ours
        set_tests_properties(e2e_window_autoplay_${level} PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
      endif()
    endif()
    add_test(NAME e2e_jitter_autoplay_${level}
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/window_autoplay_check.py
                     --exe $<TARGET_FILE:glimmerdale> --assets ${CMAKE_BINARY_DIR}/assets --level ${level}
                     --clock jitter --seeds 1 2 3)
    set_tests_properties(e2e_jitter_autoplay_${level} PROPERTIES TIMEOUT 600)
  endforeach()
endif()
