# Two copies of the game on one writable folder (started together, many times), and the true
# reason in each failure message.
if(TARGET glimmerdale)
  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_Interpreter_FOUND)
    foreach(check together reasons)
      add_test(NAME e2e_two_copies_${check}
               COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/two_copies_check.py ${check}
                       --exe $<TARGET_FILE:glimmerdale> --assets ${CMAKE_BINARY_DIR}/assets
                       --work ${CMAKE_CURRENT_BINARY_DIR}/e2e_two_copies_${check})
      set_tests_properties(e2e_two_copies_${check} PROPERTIES TIMEOUT 300)
    endforeach()
  endif()
endif()
