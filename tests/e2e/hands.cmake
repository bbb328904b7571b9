# The manicure played to its end by the autoplay, checked through its trace.
if(TARGET glimmerdale)
  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_Interpreter_FOUND)
    add_test(NAME e2e_hands_autoplay
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/hands_check.py
                     --exe $<TARGET_FILE:glimmerdale> --assets ${CMAKE_BINARY_DIR}/assets)
    set_tests_properties(e2e_hands_autoplay PROPERTIES TIMEOUT 240)
  endif()
endif()
