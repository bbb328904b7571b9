# The house style: every C++ file as .clang-format writes it.
add_test(NAME style_format COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/check-format.sh)
set_tests_properties(style_format PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
# The checks of .clang-tidy over the project's own sources, on this build's compile commands.
# Once per CI run is enough: the sanitizer build skips it.
if(NOT GD_SANITIZE)
  add_test(NAME style_tidy COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/check-tidy.sh)
  set_tests_properties(style_tidy PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600 PROCESSORS 2
                                             ENVIRONMENT "BUILD_DIR=${CMAKE_BINARY_DIR};JOBS=2")
endif()
