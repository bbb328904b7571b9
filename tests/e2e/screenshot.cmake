# A headless run writes its screenshot as a valid 768 x 1024 PNG.
add_test(NAME e2e_headless_screenshot
         COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:glimmerdale> -DWORK=${CMAKE_CURRENT_BINARY_DIR}/e2e_screenshot
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/e2e/screenshot_check.cmake.txt)
set_tests_properties(e2e_headless_screenshot PROPERTIES TIMEOUT 120)
