# The headless runner itself: bad input is refused before the run starts, and the same replay
# under the same seed writes the same trace, byte for byte.
if(TARGET glimmerdale)
  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_Interpreter_FOUND)
    foreach(check bad_input determinism)
      add_test(NAME e2e_runner_${check}
               COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/runner_check.py ${check}
                       --exe $<TARGET_FILE:glimmerdale> --assets ${CMAKE_BINARY_DIR}/assets
                       --work ${CMAKE_CURRENT_BINARY_DIR}/e2e_runner_${check})
      set_tests_properties(e2e_runner_${check} PROPERTIES TIMEOUT 120)
    endforeach()
  endif()
endif()
