# Launch to a treatment through the real headless game, checked through its trace (needs the
# generated content: the check fails on any missing file).
if(TARGET glimmerdale AND TARGET assets)
  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_Interpreter_FOUND)
    add_test(NAME e2e_navigation_launch_to_hands
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/navigation_check.py
                     --exe $<TARGET_FILE:glimmerdale>
                     --replay ${CMAKE_CURRENT_LIST_DIR}/navigation_launch_to_hands.replay)
    set_tests_properties(e2e_navigation_launch_to_hands PROPERTIES TIMEOUT 120)
  endif()
endif()
