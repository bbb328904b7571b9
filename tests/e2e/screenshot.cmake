# A headless run writes its screenshot as a valid PNG of the frame size (768 x 1024 unless
# --frame says otherwise: frames are drawn at the device's own pixels).
add_test(NAME e2e_headless_screenshot
         COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:glimmerdale> -DWORK=${CMAKE_CURRENT_BINARY_DIR}/e2e_screenshot
                 -DWANT_W=00000300 -DWANT_H=00000400
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/e2e/screenshot_check.cmake.txt)
add_test(NAME e2e_headless_screenshot_frame_size
         COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:glimmerdale> -DWORK=${CMAKE_CURRENT_BINARY_DIR}/e2e_screenshot_big
                 -DFRAME=1536x2048 -DWANT_W=00000600 -DWANT_H=00000800
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/e2e/screenshot_check.cmake.txt)
set_tests_properties(e2e_headless_screenshot e2e_headless_screenshot_frame_size PROPERTIES TIMEOUT 120)
