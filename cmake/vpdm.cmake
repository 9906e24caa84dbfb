# Helpers that turn a folder into an object library of the shared code base and
# register its tests. Sources are found by globbing, so adding a file to a folder
# needs no edit here.
#
# Test files in <folder>/tests/ by their ending:
#   *_test.cpp     unit tests (label unit), no server
#   *_dbtest.cpp   database tests, registered twice: label sqlite and label pg;
#                  VPDM_TEST_ENGINE tells the fixture which engine to use
#   *_guitest.cpp  Qt tests (label gui), run offscreen
# A folder with extra test needs adds tests/extra.cmake, included after these.

set(VPDM_DATA_DIR ${PROJECT_SOURCE_DIR}/data)

function(vpdm_add_test_exe name label)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE vpdm_testsupport GTest::gtest GTest::gmock)
  # The other settings a test needs (message catalogues, source and build
  # folders) are given by testsupport's main; only the engine travels here.
  if(label STREQUAL "db")
    foreach(engine sqlite pg)
      gtest_discover_tests(${name} TEST_PREFIX "${engine}." DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS ${engine} ENVIRONMENT VPDM_TEST_ENGINE=${engine})
    endforeach()
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      PROPERTIES LABELS ${label} ENVIRONMENT QT_QPA_PLATFORM=offscreen)
  endif()
endfunction()

# vpdm_locale_test(name label exe filter locale): runs exe's tests that the
# filter names under the C library's locale <locale>.UTF-8, which the build
# makes into its folder with the locale compiler; VPDM_TEST_LOCALE tells the
# tests which locale they were meant to run under (they skip when the one in
# force is another). Nothing is registered where the compiler or the locale's
# source is missing.
function(vpdm_locale_test name label exe filter locale)
  find_program(VPDM_LOCALEDEF localedef)
  if(NOT VPDM_LOCALEDEF OR NOT EXISTS /usr/share/i18n/locales/${locale})
    return()
  endif()
  set(dir ${PROJECT_BINARY_DIR}/locales)
  if(NOT TARGET test_locale_${locale})
    add_custom_command(OUTPUT ${dir}/${locale}.UTF-8/LC_TIME
      COMMAND ${VPDM_LOCALEDEF} -i ${locale} -f UTF-8 ${dir}/${locale}.UTF-8 || test -f ${dir}/${locale}.UTF-8/LC_TIME
      COMMENT "Making the locale ${locale}.UTF-8 for the tests")
    add_custom_target(test_locale_${locale} ALL DEPENDS ${dir}/${locale}.UTF-8/LC_TIME)
  endif()
  add_test(NAME ${name} COMMAND ${exe} --gtest_filter=${filter})
  # Under the leak checker, what the C library keeps of the locale path is no leak of ours.
  set_tests_properties(${name} PROPERTIES LABELS ${label}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LOCPATH=${dir};LC_ALL=${locale}.UTF-8;VPDM_TEST_LOCALE=${locale};LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan-locale.supp")
endfunction()

# vpdm_folder(): the current folder's *.cpp become an object library of the
# shared code base; its tests/ are registered by the conventions above.
function(vpdm_folder)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" name "${rel}")
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(srcs)
    add_library(vpdm_${name} OBJECT ${srcs})
    target_link_libraries(vpdm_${name} PUBLIC vpdm_deps)
    set_property(GLOBAL APPEND PROPERTY VPDM_OBJECT_LIBS vpdm_${name})
  endif()
  set(tdir ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  file(GLOB unit CONFIGURE_DEPENDS ${tdir}/*_test.cpp)
  file(GLOB db CONFIGURE_DEPENDS ${tdir}/*_dbtest.cpp)
  file(GLOB gui CONFIGURE_DEPENDS ${tdir}/*_guitest.cpp)
  if(unit)
    vpdm_add_test_exe(${name}_unit_tests unit ${unit})
  endif()
  if(db)
    vpdm_add_test_exe(${name}_db_tests db ${db})
  endif()
  if(gui)
    vpdm_add_test_exe(${name}_gui_tests gui ${gui})
  endif()
  if(EXISTS ${tdir}/extra.cmake)
    include(${tdir}/extra.cmake)
  endif()
endfunction()

# vpdm_api_folder(): the current folder's *.cpp join the API library's objects
# (vpdmapi_objs, made by api/CMakeLists.txt); its tests live in api/tests/.
function(vpdm_api_folder)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  target_sources(vpdmapi_objs PRIVATE ${srcs})
endfunction()

# vpdm_program(name sources...): a program of the suite linking the shared code base.
function(vpdm_program name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE vpdm)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
endfunction()

# vpdm_program_db_tests(name): a program folder's database tests
# (tests/*_dbtest.cpp) as <name>_db_tests, built after the program they run.
function(vpdm_program_db_tests name)
  file(GLOB dbtests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_dbtest.cpp)
  if(dbtests)
    vpdm_add_test_exe(${name}_db_tests db ${dbtests})
    add_dependencies(${name}_db_tests ${name})
  endif()
endfunction()
