# The JNI bridge against a real JVM: two small Java hosts (a complete one and one that lacks
# most methods) are compiled here, load libglimmerdale_jni.so plus a test probe, and drive the
# natives under -Xcheck:jni; any JNI warning fails the test.
if(NOT TARGET glimmerdale_jni)
  return()
endif()
find_program(GD_READELF NAMES readelf ${CMAKE_READELF})
if(GD_READELF)
  # The README's table is held to the library as a release builds it; a sanitizer build links
  # its runtimes and whatever they pull in, which no device build carries.
  set(readme_table -DREADME=${PROJECT_SOURCE_DIR}/README.md)
  if(GD_SANITIZE OR GD_FUZZ)
    set(readme_table "")
  endif()
  add_test(NAME app.jni_library_needs_no_desktop_libraries
    COMMAND ${CMAKE_COMMAND} -DREADELF=${GD_READELF} -DLIB=$<TARGET_FILE:glimmerdale_jni> ${readme_table}
      -P ${CMAKE_CURRENT_LIST_DIR}/check_library_deps.cmake)
endif()

get_filename_component(GD_JDK_HOME "${JAVA_INCLUDE_PATH}" DIRECTORY)
find_program(GD_JAVAC javac HINTS "${GD_JDK_HOME}/bin" NO_DEFAULT_PATH)
find_program(GD_JAVA java HINTS "${GD_JDK_HOME}/bin" NO_DEFAULT_PATH)
if(NOT GD_JAVAC OR NOT GD_JAVA)
  message(WARNING "No javac/java next to ${JAVA_INCLUDE_PATH}: the JVM bridge test is not built")
  return()
endif()

add_library(glimmerdale_jni_probe SHARED ${CMAKE_CURRENT_LIST_DIR}/Probe.cpp)
target_include_directories(glimmerdale_jni_probe PRIVATE ${JNI_INCLUDE_DIRS} ${PROJECT_SOURCE_DIR}
  $<TARGET_PROPERTY:nlohmann_json::nlohmann_json,INTERFACE_INCLUDE_DIRECTORIES>)
# Only the game library: the probe must see its globals, not a second copy of them.
target_link_libraries(glimmerdale_jni_probe PRIVATE glimmerdale_jni gd_warnings)

# A sanitized library needs its runtime first in the JVM process; the JVM's own signals and
# allocations are left alone.
set(jvm_preload "")
if(GD_SANITIZE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                  OUTPUT_VARIABLE jvm_preload OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()

set(java_root ${CMAKE_CURRENT_LIST_DIR}/../java)
set(host_java ${PROJECT_SOURCE_DIR}/host/android/java/com/glimmerdale/spa)
file(GLOB java_common CONFIGURE_DEPENDS ${java_root}/common/com/glimmerdale/spa/*.java)
file(GLOB java_full CONFIGURE_DEPENDS ${java_root}/full/com/glimmerdale/spa/*.java)
file(GLOB java_android_standins CONFIGURE_DEPENDS ${java_root}/android/android/media/*.java)
# The app's Java that needs only the JDK (the activities need the Android SDK and are not built here).
set(java_bridge ${host_java}/Bridge.java ${host_java}/HttpAdapter.java)

# Each Java host: its sources, and the test that runs it.
set(jvm_full_sources ${java_common} ${java_full} ${java_bridge})
file(GLOB jvm_sparse_sources CONFIGURE_DEPENDS ${java_root}/sparse/com/glimmerdale/spa/*.java)
list(APPEND jvm_sparse_sources ${java_common})
file(GLOB jvm_replay_sources CONFIGURE_DEPENDS ${java_root}/replay/com/glimmerdale/spa/*.java)
list(APPEND jvm_replay_sources ${java_common} ${java_bridge}
     ${java_root}/full/com/glimmerdale/spa/HostActivity.java ${java_root}/full/com/glimmerdale/spa/EngineActivity.java)
file(GLOB jvm_adapters_sources CONFIGURE_DEPENDS ${java_root}/adapters/com/glimmerdale/spa/*.java)
# The activity's decisions, in JDK-only classes (no game library).
file(GLOB jvm_lifecycle_sources CONFIGURE_DEPENDS ${java_root}/lifecycle/com/glimmerdale/spa/*.java)
list(APPEND jvm_lifecycle_sources ${java_common} ${host_java}/FrameSurface.java ${host_java}/AssetExtractor.java
     ${host_java}/GameStart.java ${host_java}/SharedPicture.java)
list(APPEND jvm_adapters_sources ${java_common} ${java_bridge} ${host_java}/SoundAdapter.java ${java_android_standins})

foreach(variant full sparse replay adapters lifecycle)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/jvm_${variant})
  add_custom_command(
    OUTPUT ${out}/com/glimmerdale/spa/Main.class
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${out}
    COMMAND ${GD_JAVAC} -Xlint:all -Werror -d ${out} ${jvm_${variant}_sources}
    DEPENDS ${jvm_${variant}_sources}
    COMMENT "Compiling the ${variant} Java test host")
  add_custom_target(jvm_host_${variant} ALL DEPENDS ${out}/com/glimmerdale/spa/Main.class)
  add_dependencies(jvm_host_${variant} glimmerdale_jni glimmerdale_jni_probe)
endforeach()

foreach(variant full sparse)
  add_test(NAME app.jni_bridge_${variant}
    COMMAND ${CMAKE_COMMAND}
      -DJAVA=${GD_JAVA} -DCLASSES=${CMAKE_CURRENT_BINARY_DIR}/jvm_${variant}
      -DLIB=$<TARGET_FILE:glimmerdale_jni> -DPROBE=$<TARGET_FILE:glimmerdale_jni_probe>
      -DASSETS=${CMAKE_BINARY_DIR}/assets -DPRELOAD=${jvm_preload}
      -P ${CMAKE_CURRENT_LIST_DIR}/run_jvm_test.cmake)
  set_tests_properties(app.jni_bridge_${variant} PROPERTIES TIMEOUT 120)
endforeach()

# The app's sound and network adapters on their own (no game library).
add_test(NAME app.android_adapters
  COMMAND ${GD_JAVA} -Djava.awt.headless=true -cp ${CMAKE_CURRENT_BINARY_DIR}/jvm_adapters com.glimmerdale.spa.Main)
set_tests_properties(app.android_adapters PROPERTIES TIMEOUT 60 FAIL_REGULAR_EXPRESSION "FAIL:")

add_test(NAME app.android_lifecycle
  COMMAND ${GD_JAVA} -Djava.awt.headless=true -cp ${CMAKE_CURRENT_BINARY_DIR}/jvm_lifecycle com.glimmerdale.spa.Main
    ${PROJECT_SOURCE_DIR}/host/android/res)
set_tests_properties(app.android_lifecycle PROPERTIES TIMEOUT 60 FAIL_REGULAR_EXPRESSION "FAIL:")

# The Android library against the desktop build, replay for replay.
if(TARGET glimmerdale)
  add_test(NAME app.android_library_plays_like_the_desktop
    COMMAND ${CMAKE_COMMAND}
      -DJAVA=${GD_JAVA} -DCLASSES=${CMAKE_CURRENT_BINARY_DIR}/jvm_replay
      -DLIB=$<TARGET_FILE:glimmerdale_jni> -DDESKTOP=$<TARGET_FILE:glimmerdale>
      -DASSETS=${CMAKE_BINARY_DIR}/assets -DREPLAY=${CMAKE_CURRENT_LIST_DIR}/face_opening.replay
      -DOUT=${CMAKE_CURRENT_BINARY_DIR} -DPRELOAD=${jvm_preload}
      -P ${CMAKE_CURRENT_LIST_DIR}/run_jvm_replay_test.cmake)
  set_tests_properties(app.android_library_plays_like_the_desktop PROPERTIES TIMEOUT 180)
endif()
