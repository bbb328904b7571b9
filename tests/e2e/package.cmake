# The Debian packages: built with cpack, checked by lintian and appstreamcli, unpacked into an
# empty root, and the installed program run headless for one level.
if(TARGET glimmerdale)
  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_Interpreter_FOUND)
    set(package_check_sanitized)
    if(GD_SANITIZE)
      set(package_check_sanitized --sanitized)
    endif()
    add_test(NAME e2e_package_installs_and_plays
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/package_check.py
                     --build ${CMAKE_BINARY_DIR} --version ${PROJECT_VERSION} ${package_check_sanitized})
    set_tests_properties(e2e_package_installs_and_plays PROPERTIES TIMEOUT 600 SKIP_RETURN_CODE 77)
  endif()
endif()
