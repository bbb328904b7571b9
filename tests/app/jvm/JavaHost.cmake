# Runs a Java test host (com.glimmerdale.spa.Main in CLASSES) under -Xcheck:jni with the given
# arguments; fails on a non-zero exit or any JNI warning. Its output is left in `output`.
function(run_java_host output)
  if(PRELOAD)
    set(ENV{LD_PRELOAD} ${PRELOAD})
    # Leak checking stays off in the JVM process: LeakSanitizer's tracer faults on the JVM's own
    # thread-local memory, and without scanning it every allocation made under a JVM frame looks lost.
    set(ENV{ASAN_OPTIONS} "detect_leaks=0:handle_segv=0:allow_user_segv_handler=1:handle_sigbus=0:handle_sigfpe=0:use_sigaltstack=0")
  endif()
  execute_process(
    COMMAND ${JAVA} -Xcheck:jni -Djava.awt.headless=true -cp ${CLASSES} com.glimmerdale.spa.Main ${ARGN}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message("${out}${err}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "Java test host exited with ${rc}")
  endif()
  string(REGEX MATCH "WARNING[^\n]*|FATAL ERROR[^\n]*|JNI call made[^\n]*" warning "${out}${err}")
  if(warning)
    message(FATAL_ERROR "JVM reported: ${warning}")
  endif()
  set(${output} "${out}${err}" PARENT_SCOPE)
endfunction()
