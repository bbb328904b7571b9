# The JNI bridge against a real JVM: two small Java hosts (a complete one and one that lacks
# most methods) are compiled here, load libglimmerdale_jni.so plus a test probe, and drive the
# natives under -Xcheck:jni; any JNI warning fails the test.
if(NOT TARGET glimmerdale_jni)
  return()
endif()
find_program(GD_READELF NAMES readelf ${CMAKE_READELF})
if(GD_READELF)
  add_test(NAME app.jni_library_needs_no_desktop_libraries
    COMMAND ${CMAKE_COMMAND} -DREADELF=${GD_READELF} -DLIB=$<TARGET_FILE:glimmerdale_jni>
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
file(GLOB java_common CONFIGURE_DEPENDS ${java_root}/common/com/glimmerdale/spa/*.java)
foreach(variant full sparse)
  file(GLOB java_variant CONFIGURE_DEPENDS ${java_root}/${variant}/com/glimmerdale/spa/*.java)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/jvm_${variant})
  add_custom_command(
    OUTPUT ${out}/com/glimmerdale/spa/Main.class
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${out}
    COMMAND ${GD_JAVAC} -Xlint:all -Werror -d ${out} ${java_common} ${java_variant}
    DEPENDS ${java_common} ${java_variant}
    COMMENT "Compiling the ${variant} Java test host")
  add_custom_target(jvm_host_${variant} ALL DEPENDS ${out}/com/glimmerdale/spa/Main.class)
  add_dependencies(jvm_host_${variant} glimmerdale_jni glimmerdale_jni_probe)
  add_test(NAME app.jni_bridge_${variant}
    COMMAND ${CMAKE_COMMAND}
      -DJAVA=${GD_JAVA} -DCLASSES=${out}
      -DLIB=$<TARGET_FILE:glimmerdale_jni> -DPROBE=$<TARGET_FILE:glimmerdale_jni_probe>
      -DASSETS=${CMAKE_BINARY_DIR}/assets -DPRELOAD=${jvm_preload}
      -P ${CMAKE_CURRENT_LIST_DIR}/run_jvm_test.cmake)
  set_tests_properties(app.jni_bridge_${variant} PROPERTIES TIMEOUT 120)
endforeach()
