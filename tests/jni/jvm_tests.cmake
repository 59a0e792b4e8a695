# Tests that run the bridge in a real JVM (OpenJDK 17) with -Xcheck:jni: plain Java programs
# (java/tests/), each one JVM that ends by itself; any JNI check warning fails the test.
file(GLOB jvm_test_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/java/tests/cargo/bridge/*.java)
add_jar(cargo_bridge_tests
  SOURCES ${jvm_test_sources}
  INCLUDE_JARS cargo_bridge_jar
  OUTPUT_NAME cargo-bridge-tests
  OUTPUT_DIR ${CMAKE_BINARY_DIR}/lib)
get_target_property(cargo_bridge_jar_file cargo_bridge_jar JAR_FILE)
get_target_property(cargo_bridge_tests_jar_file cargo_bridge_tests JAR_FILE)

function(cargo_jvm_test name class)
  add_test(NAME jvm.${name}
           COMMAND ${Java_JAVA_EXECUTABLE} -Xcheck:jni
                   -Djava.library.path=$<TARGET_FILE_DIR:cargo_game_jni>
                   -Dcargo.source=${CMAKE_SOURCE_DIR}
                   -cp ${cargo_bridge_jar_file}:${cargo_bridge_tests_jar_file}
                   cargo.bridge.${class} ${ARGN})
  set_tests_properties(jvm.${name} PROPERTIES TIMEOUT 60
                       FAIL_REGULAR_EXPRESSION "WARNING|Warning:|FATAL ERROR|FAIL ")
endfunction()

cargo_jvm_test(host_calls HostCallsTest)
cargo_jvm_test(answers AnswersTest)
cargo_jvm_test(end_to_end EndToEndTest)
# The game's sound pulled from a second thread, as an app's audio writer pulls it.
cargo_jvm_test(audio_pull AudioPullTest)
# The frames drawn into the app's GL ES context, lost and made anew: the test helper library
# plays the app's GLSurfaceView (an EGL context with no display, current on the game thread).
find_package(PkgConfig REQUIRED)
pkg_check_modules(EGL_TEST_EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(EGL_TEST_STB REQUIRED IMPORTED_TARGET stb)
add_library(cargo_egl_test SHARED ${CMAKE_CURRENT_SOURCE_DIR}/jni/egl_test_context.cpp)
target_include_directories(cargo_egl_test PRIVATE ${JNI_INCLUDE_DIRS})
target_link_libraries(cargo_egl_test PRIVATE PkgConfig::EGL_TEST_EPOXY PkgConfig::EGL_TEST_STB)
set_target_properties(cargo_egl_test PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
add_dependencies(cargo_bridge_tests cargo_egl_test)
cargo_jvm_test(drawn_frames DrawnFramesTest ${CMAKE_CURRENT_BINARY_DIR}/jvm_pictures)
cargo_jvm_test(host_methods HostMethodsTest ${CMAKE_SOURCE_DIR}/src)
cargo_jvm_test(host_protocol_page HostProtocolPageTest ${CMAKE_SOURCE_DIR}/src
               ${CMAKE_SOURCE_DIR}/docs/host-protocol.md)
# Scenarios of tests/scenarios that call the host, played by the executable and GameBridge.run;
# a case is "SCENARIO" or "SCENARIO|BUILD_LIST".
set(scenarios ${CMAKE_CURRENT_SOURCE_DIR}/scenarios)
set(fixtures ${CMAKE_CURRENT_SOURCE_DIR}/fixtures)
cargo_jvm_test(run_scenario RunScenarioTest $<TARGET_FILE:cargo-game>
  ${scenarios}/menu_unlock.scn
  ${scenarios}/gameplay_buttons_pause.scn
  ${scenarios}/contract_host_across_restart.scn
  ${scenarios}/contract_failure_form.scn
  "${scenarios}/limiter_not_real_name.scn|${fixtures}/scenario/limiter_build.json"
  "${scenarios}/service_entries_answers.scn|${fixtures}/scenario/service_entries_build.json")

# CMake finds the JDK that scripts/install-deps installs when JAVA_HOME names it.
get_filename_component(cargo_java_bin ${Java_JAVA_EXECUTABLE} REALPATH)
get_filename_component(cargo_java_home ${cargo_java_bin} DIRECTORY)
get_filename_component(cargo_java_home ${cargo_java_home} DIRECTORY)
add_test(NAME jvm.cmake_finds_jni_with_java_home
         COMMAND ${CMAKE_COMMAND} -E env JAVA_HOME=${cargo_java_home}
                 ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_SOURCE_DIR}/jni/find_jni
                 -B ${CMAKE_CURRENT_BINARY_DIR}/find_jni -DCARGO_JAVA_CMAKE=${CMAKE_SOURCE_DIR}/cmake/java.cmake
                 -DEXPECTED_JAVA_HOME=${cargo_java_home})
set_tests_properties(jvm.cmake_finds_jni_with_java_home PROPERTIES TIMEOUT 60)
