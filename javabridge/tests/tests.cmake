# Tests of the Java bridge.
#   library_test.cpp   unit: the library's exported names, the text conversions
#   gateway_dbtest.cpp sqlite and pg: the JUnit 4 tests of java/ in a JVM
#                      (-Xcheck:jni) against a world of each engine
#   gateway_program_dbtest.cpp  sqlite and pg: the gateway program on
#                      parameter files, over the fake automation backend
set(JUNIT_JARS /usr/share/java/junit4.jar /usr/share/java/hamcrest-core.jar)
file(GLOB gateway_test_java CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/java/ZUV_Gateway/tests/*.java)
add_jar(GatewayTests SOURCES ${gateway_test_java} INCLUDE_JARS Gateway ${JUNIT_JARS}
  OUTPUT_DIR ${CMAKE_CURRENT_BINARY_DIR})
get_target_property(gateway_jar Gateway JAR_FILE)
get_target_property(gateway_tests_jar GatewayTests JAR_FILE)
list(JOIN JUNIT_JARS ":" junit_path)

vpdm_add_test_exe(javabridge_unit_tests unit ${CMAKE_CURRENT_SOURCE_DIR}/tests/library_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/jb_text.cpp ${CMAKE_CURRENT_SOURCE_DIR}/jb_env.cpp)
target_include_directories(javabridge_unit_tests PRIVATE ${JNI_INCLUDE_DIRS})
target_compile_definitions(javabridge_unit_tests PRIVATE
  JAVAVPDMAPI_LIBRARY="$<TARGET_FILE:JavaVpdmApi>")
add_dependencies(javabridge_unit_tests JavaVpdmApi)

vpdm_add_test_exe(javabridge_db_tests db ${CMAKE_CURRENT_SOURCE_DIR}/tests/gateway_dbtest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/gateway_program_dbtest.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/gateway_world.cpp)
# A sanitized library needs the sanitizer runtime loaded first into java.
set(gateway_preload "")
if(VPDM_SANITIZE)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(runtimes libclang_rt.asan-x86_64.so)
  else()
    set(runtimes libasan.so libubsan.so)
  endif()
  foreach(rt IN LISTS runtimes)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${rt} OUTPUT_VARIABLE rt_path
      OUTPUT_STRIP_TRAILING_WHITESPACE)
    list(APPEND gateway_preload ${rt_path})
  endforeach()
  list(JOIN gateway_preload ":" gateway_preload)
endif()
target_compile_definitions(javabridge_db_tests PRIVATE
  GATEWAY_PRELOAD="${gateway_preload}"
  GATEWAY_JAVA="${Java_JAVA_EXECUTABLE}"
  GATEWAY_LIB_DIR="${PROJECT_BINARY_DIR}/lib"
  GATEWAY_CLASSPATH="${gateway_jar}:${gateway_tests_jar}:${junit_path}")
add_dependencies(javabridge_db_tests JavaVpdmApi Gateway GatewayTests vdserver create readdb adduser gatewaypw)

# The automation backend the Ole natives load in the tests (and the demo).
# With VPDM_TEST_ERP_DB set it forwards the transfers to the test ERP.
add_library(fakevesk MODULE ${CMAKE_CURRENT_SOURCE_DIR}/tests/fake_vesk.cpp
  ${PROJECT_SOURCE_DIR}/platform/erp/erp_lib.cpp)
target_include_directories(fakevesk PRIVATE ${PROJECT_SOURCE_DIR})
set_target_properties(fakevesk PROPERTIES CXX_VISIBILITY_PRESET hidden LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)
add_dependencies(javabridge_db_tests fakevesk)
if(TARGET vpdm_exp)
  add_dependencies(fakevesk vpdm_exp)
endif()
target_compile_definitions(javabridge_db_tests PRIVATE GATEWAY_FAKE_VESK="$<TARGET_FILE:fakevesk>")
