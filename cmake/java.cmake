# The Java bridge's build tools. For a phone (the NDK toolchain sets ANDROID) only the NDK's
# jni.h is needed: the app's own build compiles java/. Elsewhere the bridge is built and tested
# against OpenJDK 17, which scripts/install-deps installs; with JAVA_HOME unset, that JDK is
# taken over whatever other JDK the PATH leads to.
if(ANDROID)
  find_package(JNI REQUIRED)
  return()
endif()
if(NOT DEFINED ENV{JAVA_HOME})
  file(GLOB cargo_jdk17 LIST_DIRECTORIES true /usr/lib/jvm/java-17-openjdk-*)
  list(SORT cargo_jdk17)
  if(cargo_jdk17)
    list(GET cargo_jdk17 0 cargo_jdk)
    set(ENV{JAVA_HOME} "${cargo_jdk}")
  endif()
endif()
find_package(Java 17 REQUIRED COMPONENTS Runtime Development)
find_package(JNI 17 REQUIRED)
include(UseJava)
message(STATUS "Java bridge: ${Java_JAVA_EXECUTABLE} (${Java_VERSION_STRING}), JNI ${JNI_INCLUDE_DIRS}")
