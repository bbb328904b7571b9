# The face treatment played to its end by the autoplay, checked through its trace.
if(TARGET glimmerdale)
  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_Interpreter_FOUND)
    # Optimised builds without sanitizers must play at least 100 times faster than real time.
    set(_face_min_speed 10)
    if(NOT GD_SANITIZE AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
      set(_face_min_speed 100)
    endif()
    add_test(NAME e2e_face_autoplay
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/face_check.py
                     --exe $<TARGET_FILE:glimmerdale> --min-speed ${_face_min_speed}
                     --assets ${CMAKE_BINARY_DIR}/assets)
    set_tests_properties(e2e_face_autoplay PROPERTIES TIMEOUT 240)
    # Every level that is built, played by the autoplay: no picture, sound or particle missing.
    add_test(NAME e2e_autoplay_all_no_missing
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/face_check.py
                     --exe $<TARGET_FILE:glimmerdale> --level all --assets ${CMAKE_BINARY_DIR}/assets)
    set_tests_properties(e2e_autoplay_all_no_missing PROPERTIES TIMEOUT 300)
  endif()
endif()
