# Navigation through the real headless game, checked through its trace (needs the generated
# content: each check fails on any missing file).
if(TARGET glimmerdale AND TARGET assets)
  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_Interpreter_FOUND)
    foreach(case launch_to_hands splash_background)
      add_test(NAME e2e_navigation_${case}
               COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/navigation_check.py
                       --exe $<TARGET_FILE:glimmerdale> --check ${case}
                       --replay ${CMAKE_CURRENT_LIST_DIR}/navigation_${case}.replay)
      set_tests_properties(e2e_navigation_${case} PROPERTIES TIMEOUT 120)
    endforeach()
  endif()
endif()
