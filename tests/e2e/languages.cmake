# Each shipped language played through every level: spoken and shown in that language, with
# nothing missing; and the language chosen from the locale variables or --language.
if(TARGET glimmerdale)
  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_Interpreter_FOUND)
    foreach(lang es fr de pt-br hi locale)
      add_test(NAME e2e_language_${lang}
               COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/languages_check.py
                       --exe $<TARGET_FILE:glimmerdale> --assets ${CMAKE_BINARY_DIR}/assets
                       --manifest ${ASSETGEN_MANIFEST} --language ${lang})
      # They read the generated folder: after the test that (re)generates it, never beside it.
      set_tests_properties(e2e_language_${lang} PROPERTIES TIMEOUT 240 FIXTURES_REQUIRED gd_assets)
    endforeach()
  endif()
endif()
