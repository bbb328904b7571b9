# The web edition in a real headless Chromium (tests/web): registered when the native build is
# told where the built page is (scripts/test.sh does, after scripts/build-web.sh).
set(GD_WEB_DIR "" CACHE PATH "The built web page (build-web/web) the browser checks load")
if(GD_WEB_DIR AND TARGET glimmerdale)
  find_program(NODE_EXECUTABLE node)
  if(NOT NODE_EXECUTABLE)
    message(FATAL_ERROR "GD_WEB_DIR is set but node is not installed (scripts/setup-deps.sh installs it)")
  endif()
  add_test(NAME web_browser
           COMMAND ${NODE_EXECUTABLE} --test --test-concurrency=1 ${PROJECT_SOURCE_DIR}/tests/web/web.test.mjs)
  # The web app's own checks (failing downloads, storage, sound, a hidden page, offline) run
  # beside the game's in a browser of their own.
  add_test(NAME web_app
           COMMAND ${NODE_EXECUTABLE} --test --test-concurrency=1 ${PROJECT_SOURCE_DIR}/tests/web/webapp.test.mjs)
  set_tests_properties(web_browser web_app PROPERTIES TIMEOUT 900
    # One language on both sides: the browser's and the desktop's follow these.
    ENVIRONMENT "GD_WEB_DIR=${GD_WEB_DIR};GD_DESKTOP=$<TARGET_FILE:glimmerdale>;LANG=C.UTF-8;LC_ALL=;LC_MESSAGES=;LANGUAGE=")
  add_test(NAME web_music_loops
           COMMAND ${NODE_EXECUTABLE} --test ${PROJECT_SOURCE_DIR}/tests/web/sound.test.mjs)
  set_tests_properties(web_music_loops PROPERTIES TIMEOUT 120 FIXTURES_REQUIRED gd_assets
    ENVIRONMENT "GD_ASSET_DIR=${GD_ASSET_DIR}")
endif()
