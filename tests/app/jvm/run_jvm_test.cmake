# Runs one Java test host under -Xcheck:jni; fails on a non-zero exit or any JNI warning.
include(${CMAKE_CURRENT_LIST_DIR}/JavaHost.cmake)
run_java_host(out ${LIB} ${PROBE} ${ASSETS})
