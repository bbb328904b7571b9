# The generated asset folder: complete for the game's sources, incremental, reproducible.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_FOUND AND TARGET assetgen)
  add_test(NAME assets_generate
    COMMAND assetgen --manifest ${ASSETGEN_MANIFEST} --translations ${ASSETGEN_TRANSLATIONS} --out ${GD_ASSET_DIR})
  set_tests_properties(assets_generate PROPERTIES FIXTURES_SETUP gd_assets TIMEOUT 300)
  add_test(NAME assets_cover_the_game
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/assetgen/check_assets.py
            --manifest ${ASSETGEN_MANIFEST} --translations ${ASSETGEN_TRANSLATIONS} --sources ${PROJECT_SOURCE_DIR}
            --assets ${GD_ASSET_DIR})
  set_tests_properties(assets_cover_the_game PROPERTIES FIXTURES_REQUIRED gd_assets TIMEOUT 120)
  add_test(NAME assets_sounds_end_quietly_and_loop
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/assetgen/check_sound.py
            --manifest ${ASSETGEN_MANIFEST} --assets ${GD_ASSET_DIR})
  set_tests_properties(assets_sounds_end_quietly_and_loop PROPERTIES FIXTURES_REQUIRED gd_assets TIMEOUT 120)
  add_test(NAME assets_characters_fit_their_overlays
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/assetgen/check_layout.py $<TARGET_FILE:assetgen> ${GD_ASSET_DIR})
  set_tests_properties(assets_characters_fit_their_overlays PROPERTIES FIXTURES_REQUIRED gd_assets TIMEOUT 120)
  add_test(NAME assets_generator_is_incremental
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/assetgen/test_incremental.py $<TARGET_FILE:assetgen>)
  set_tests_properties(assets_generator_is_incremental PROPERTIES TIMEOUT 120)
  add_test(NAME assets_are_reproducible
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/assetgen/test_reproducible.py $<TARGET_FILE:assetgen>
            ${ASSETGEN_MANIFEST})
  set_tests_properties(assets_are_reproducible PROPERTIES TIMEOUT 120)
  add_test(NAME assets_drawn_without_emoji
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/assetgen/test_no_emoji.py $<TARGET_FILE:assetgen>
            ${ASSETGEN_MANIFEST})
  set_tests_properties(assets_drawn_without_emoji PROPERTIES TIMEOUT 120)
  add_test(NAME assets_languages_generated
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/assetgen/test_languages.py $<TARGET_FILE:assetgen>)
  set_tests_properties(assets_languages_generated PROPERTIES TIMEOUT 120)
endif()
