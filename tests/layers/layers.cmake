# The rooms in one direction: every #include of the engine, the game, the autoplay and the hosts
# against the house's order of rooms (tests/layers/layers_check.py holds the order).
add_test(NAME layers_includes COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/layers_check.py ${PROJECT_SOURCE_DIR})
set_tests_properties(layers_includes PROPERTIES TIMEOUT 60)
# The host header on its own: compiled (not linked) in every build.
add_library(gd_host_header_alone OBJECT ${CMAKE_CURRENT_LIST_DIR}/HostHeaderAlone.cpp)
target_include_directories(gd_host_header_alone PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(gd_host_header_alone PRIVATE gd_warnings)
