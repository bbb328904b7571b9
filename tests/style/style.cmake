# The house style: every C++ file as .clang-format writes it.
add_test(NAME style_format COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/check-format.sh)
set_tests_properties(style_format PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
