# The desktop window opens (on SDL's offscreen "dummy" video driver), plays, and closes cleanly
# when asked to quit.
find_program(GD_TIMEOUT timeout)
if(GD_TIMEOUT)
  add_test(NAME e2e_window_opens_and_quits
           COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
                   ${GD_TIMEOUT} --preserve-status -s INT 2 $<TARGET_FILE:glimmerdale>
                   --assets ${CMAKE_CURRENT_BINARY_DIR}/e2e_screenshot/assets
                   --writable ${CMAKE_CURRENT_BINARY_DIR}/e2e_window_writable)
  # Shares the empty asset folder the screenshot check makes.
  set_tests_properties(e2e_window_opens_and_quits PROPERTIES TIMEOUT 60 DEPENDS e2e_headless_screenshot)
endif()
