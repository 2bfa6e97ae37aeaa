# The Java layer's JNI backend (engine/java/jni) and the Java it runs: the engine's JNI
# support classes and the desktop stand-in of the ad bridge library, built into jars with
# javac. Without a JDK the game still builds; only `--bridge jvm` and its tests are left out.
find_package(Java 11 COMPONENTS Development QUIET)
# FindJNI looks in a few fixed folders; Debian's JDK is found from javac's real place.
if(Java_JAVAC_EXECUTABLE AND NOT JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME})
  file(REAL_PATH ${Java_JAVAC_EXECUTABLE} _javac)
  get_filename_component(_jdk_bin ${_javac} DIRECTORY)
  get_filename_component(JAVA_HOME ${_jdk_bin} DIRECTORY)
endif()
find_package(JNI QUIET COMPONENTS JVM)

if(NOT Java_Development_FOUND OR NOT JNI_FOUND OR NOT JAVA_JVM_LIBRARY)
  message(STATUS "No JDK found (javac, jni.h, libjvm): the JNI backend (--bridge jvm) and its tests are skipped")
  return()
endif()
message(STATUS "JNI backend: ${Java_JAVAC_EXECUTABLE} ${Java_VERSION_STRING}, ${JAVA_JVM_LIBRARY}")

include(UseJava)
# Phones run older Java than the desktop's JDK: keep the support classes to the 11 language.
set(CMAKE_JAVA_COMPILE_FLAGS --release 11 -Xlint:all -Werror)

file(GLOB_RECURSE JNI_SUPPORT_JAVA CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/java/jni-support/*.java)
add_jar(forgeland_jni_support_jar SOURCES ${JNI_SUPPORT_JAVA} OUTPUT_NAME forgeland-jni-support)
file(GLOB_RECURSE BRIDGE_STANDIN_JAVA CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/java/bridge-standin/*.java)
add_jar(forgeland_bridge_standin_jar SOURCES ${BRIDGE_STANDIN_JAVA} OUTPUT_NAME forgeland-bridge-standin)
get_target_property(JNI_SUPPORT_JAR forgeland_jni_support_jar JAR_FILE)
get_target_property(BRIDGE_STANDIN_JAR forgeland_bridge_standin_jar JAR_FILE)

# Its sources and module links are declared in engine/CMakeLists.txt with the others.
forgeland_build_module(jni)
# Only the headers: libjvm is opened at run time, so the game runs where no JVM is installed.
target_include_directories(forgeland_jni SYSTEM PUBLIC ${JAVA_INCLUDE_PATH} ${JAVA_INCLUDE_PATH2})
target_link_libraries(forgeland_jni PUBLIC ${CMAKE_DL_LIBS})
target_compile_definitions(forgeland_jni PUBLIC
  FORGELAND_HAS_JNI=1
  FORGELAND_LIBJVM="${JAVA_JVM_LIBRARY}"
  FORGELAND_JNI_CLASSPATH="${JNI_SUPPORT_JAR}:${BRIDGE_STANDIN_JAR}"
  # Their names, for the program to find them beside itself once installed or copied.
  FORGELAND_JNI_JARS="forgeland-jni-support.jar","forgeland-bridge-standin.jar")
add_dependencies(forgeland_jni forgeland_jni_support_jar forgeland_bridge_standin_jar)
target_link_libraries(forgeland_app PUBLIC forgeland_jni)
