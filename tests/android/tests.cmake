# The Android host's JNI code run against a real JVM, on machines with a JDK (scripts/install-deps
# installs a headless one). The test starts the JVM itself and puts on its class path the bridge
# class of the Android project and a stand-in for the game's activity.
find_package(Java COMPONENTS Development)
# The JVM to load is the one of the javac that compiles the Java side.
if(Java_JAVAC_EXECUTABLE AND NOT JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME})
  get_filename_component(ls_javac ${Java_JAVAC_EXECUTABLE} REALPATH)
  get_filename_component(ls_java_bin ${ls_javac} DIRECTORY)
  get_filename_component(JAVA_HOME ${ls_java_bin} DIRECTORY)
endif()
find_package(JNI COMPONENTS JVM)
if(NOT JNI_FOUND OR NOT Java_JAVAC_EXECUTABLE)
  message(STATUS "No JDK found: the JVM host test is left out")
  return()
endif()
# The JVM alone as a target came with CMake 3.24.
if(NOT TARGET JNI::JVM)
  message(STATUS "CMake ${CMAKE_VERSION} names no JNI::JVM: the JVM host test is left out")
  return()
endif()

set(ls_jvm_classes ${CMAKE_BINARY_DIR}/jvm-host-classes)
set(ls_jvm_sources
  ${CMAKE_SOURCE_DIR}/android/app/src/main/java/com/lanesplitter/game/GameBridge.java
  ${CMAKE_SOURCE_DIR}/tests/android/java/com/lanesplitter/game/GameActivity.java)
add_custom_command(OUTPUT ${ls_jvm_classes}/classes.stamp
  COMMAND ${Java_JAVAC_EXECUTABLE} -encoding UTF-8 -d ${ls_jvm_classes} ${ls_jvm_sources}
  COMMAND ${CMAKE_COMMAND} -E touch ${ls_jvm_classes}/classes.stamp
  DEPENDS ${ls_jvm_sources}
  COMMENT "Compiling the Java side of the JVM host test" VERBATIM)
add_custom_target(jvm_host_classes DEPENDS ${ls_jvm_classes}/classes.stamp)

add_executable(jvm_host_tests tests/android/JvmHostTest.cpp src/platform/host/AndroidHost.cpp)
add_dependencies(jvm_host_tests jvm_host_classes)
target_compile_options(jvm_host_tests PRIVATE ${LS_WARNINGS})
target_compile_definitions(jvm_host_tests PRIVATE LS_WITH_JNI LS_JVM_CLASSES="${ls_jvm_classes}")
target_include_directories(jvm_host_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests ${JNI_INCLUDE_DIRS})
target_link_libraries(jvm_host_tests PRIVATE ls_game ls_platform GTest::gtest GTest::gtest_main JNI::JVM)
# The JVM handles its own faults with signals, which the address sanitizer must let through.
# (The JVM's own allocations, never freed before exit, are not the game's leaks.)
# make sanitize preloads the GL driver ahead of the sanitizer runtime, so the link order is not checked.
gtest_discover_tests(jvm_host_tests DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT
  "ASAN_OPTIONS=handle_segv=0:allow_user_segv_handler=1:detect_leaks=0:verify_asan_link_order=0")
