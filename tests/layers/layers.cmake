# The rooms in one direction: every #include of the engine, the game, the autoplay and the hosts
# against the house's order of rooms (tests/layers/layers_check.py holds the order).
add_test(NAME layers_includes COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/layers_check.py ${PROJECT_SOURCE_DIR})
set_tests_properties(layers_includes PROPERTIES TIMEOUT 60)
