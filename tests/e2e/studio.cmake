# The painting studio played by the autoplay after the face treatment, checked through its trace
# and the photo it leaves in the writable folder.
if(TARGET glimmerdale)
  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_Interpreter_FOUND)
    add_test(NAME e2e_studio_autoplay
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/studio_check.py
                     --exe $<TARGET_FILE:glimmerdale> --assets ${CMAKE_BINARY_DIR}/assets)
    set_tests_properties(e2e_studio_autoplay PROPERTIES TIMEOUT 240)
    add_test(NAME e2e_album_and_map_progress
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/album_check.py --exe $<TARGET_FILE:glimmerdale>)
    set_tests_properties(e2e_album_and_map_progress PROPERTIES TIMEOUT 400)
  endif()
endif()
