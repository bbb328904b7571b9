# The desktop build plays a replay headless (trace and two screenshots); then a Java host that
# loads only the Android library plays the same replay through the natives and must get the
# same frames, sound calls and requests. The three answers to a request (success, failure,
# none) must each leave the game running, and the first two are logged as the game words them.
set(work ${OUT}/replay_run)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work}/desktop ${work}/android)
set(endpoint "http://127.0.0.1:9/collect")
set(account "UA-TEST-1")
execute_process(
  COMMAND ${DESKTOP} --headless --replay ${REPLAY} --trace ${work}/trace.jsonl --writable ${work}/desktop
    --assets ${ASSETS} --analytics-endpoint ${endpoint} --analytics-tracking-id ${account}
    --screenshot 3:${work}/title.png --screenshot 15:${work}/face.png
  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE desktop_err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the desktop run failed (${rc}): ${desktop_err}")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/JavaHost.cmake)
run_java_host(out ${LIB} ${ASSETS} ${work}/android ${REPLAY} ${work}/trace.jsonl ${endpoint} ${account}
  180:${work}/title.png 900:${work}/face.png)
foreach(line "Success. Thank You" "response failed")
  string(FIND "${out}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the game did not log \"${line}\" for the host's answer")
  endif()
endforeach()
