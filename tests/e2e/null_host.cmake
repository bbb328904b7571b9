# The null host (no window, sound or network) plays a level to its end with the host contract
# alone, and plays the same game the desktop program plays.
if(TARGET glimmerdale_null AND TARGET glimmerdale)
  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_Interpreter_FOUND)
    add_test(NAME e2e_null_host_plays
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/null_host_check.py
                     --null $<TARGET_FILE:glimmerdale_null> --desktop $<TARGET_FILE:glimmerdale>
                     --assets ${CMAKE_BINARY_DIR}/assets)
    set_tests_properties(e2e_null_host_plays PROPERTIES TIMEOUT 240)
  endif()
endif()
