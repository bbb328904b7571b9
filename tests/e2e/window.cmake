# The desktop window on a virtual X display: it shows the splash, a click on play opens the title
# screen, and it closes cleanly when asked to quit. xvfb-run, xdotool and xwd come with
# scripts/setup-deps.sh; without them the test fails rather than vanish.
find_package(Python3 COMPONENTS Interpreter)
if(TARGET glimmerdale AND Python3_Interpreter_FOUND)
  find_program(GD_XVFB_RUN xvfb-run)
  add_test(NAME e2e_window_opens_and_quits
           COMMAND ${GD_XVFB_RUN} -a -s "-screen 0 1024x1024x24"
                   ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/window_check.py
                   --exe $<TARGET_FILE:glimmerdale> --assets ${CMAKE_BINARY_DIR}/assets)
  set_tests_properties(e2e_window_opens_and_quits PROPERTIES TIMEOUT 120)
  if(GD_SANITIZE)
    # The X, GL and D-Bus libraries SDL loads (and unloads) keep allocations the leak checker
    # cannot even name; memory errors are still caught, leaks are left to the headless runs.
    set_tests_properties(e2e_window_opens_and_quits PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  endif()
endif()
