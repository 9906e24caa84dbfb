# A host program of the library (the header and -lvpdmapi only) that the
# tests start without a display.
add_executable(apihost ${CMAKE_CURRENT_SOURCE_DIR}/tests/apihost.c)
target_link_libraries(apihost PRIVATE vpdmapi)
set_target_properties(apihost PROPERTIES C_STANDARD 99 C_EXTENSIONS OFF)
target_compile_definitions(apihost PRIVATE _POSIX_C_SOURCE=200809L)
if(VPDM_SANITIZE)
  set_target_properties(apihost PROPERTIES LINKER_LANGUAGE CXX)
endif()

# Tests of the API library.
#   *_test.cpp    unit: the library file itself (its exports, loading it)
#   *_dbtest.cpp  sqlite and pg: the exports in process, and the example
set(api_test_defs
  VPDMAPI_LIBRARY="$<TARGET_FILE:vpdmapi>"
  VPDMAPI_MAP="${VPDMAPI_MAP}"
  VPDMAPI_HEADER="${CMAKE_CURRENT_SOURCE_DIR}/vpdmapi.h"
  VPDMAPI_DEMO="$<TARGET_FILE:apidemo>"
  VPDMAPI_WINDOW_FILE="${VPDMAPI_WINDOW_FILE}"
  VPDMAPI_HOST="$<TARGET_FILE:apihost>")

file(GLOB api_unit CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
if(api_unit)
  vpdm_add_test_exe(api_unit_tests unit ${api_unit})
  target_compile_definitions(api_unit_tests PRIVATE ${api_test_defs})
  add_dependencies(api_unit_tests vpdmapi)
  if(TARGET vpdmapi_kit)
    add_dependencies(api_unit_tests vpdmapi_kit)
  endif()
endif()

file(GLOB api_db CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_dbtest.cpp)
if(api_db)
  vpdm_add_test_exe(api_db_tests db ${api_db})
  target_link_libraries(api_db_tests PRIVATE vpdmapi_objs)
  target_compile_definitions(api_db_tests PRIVATE ${api_test_defs})
  add_dependencies(api_db_tests vpdmapi apidemo apihost)
  if(TARGET vpdmapi_kit)
    add_dependencies(api_db_tests vpdmapi_kit)
  endif()
endif()

# The vault calls start the vdserver program for their release area.
if(TARGET api_db_tests AND TARGET vdserver)
  add_dependencies(api_db_tests vdserver)
endif()

# A short kill loop of the order initiation (twenty rounds) under its own
# label; longer ones: api/tests/wf_killloop.sh.
if(TARGET api_db_tests)
  add_test(NAME killloop.api.wf.short COMMAND api_db_tests --gtest_filter=ApiWfKillLoop.*)
  set_tests_properties(killloop.api.wf.short PROPERTIES LABELS killloop TIMEOUT 300
    ENVIRONMENT "VPDM_TEST_ENGINE=sqlite;VPDM_WF_KILL_ROUNDS=20")
endif()

# The mass-change perform killed at random moments: a short loop under its
# own label; longer ones: api/tests/top_killloop.sh.
if(TARGET api_db_tests)
  add_test(NAME killloop.api_top.short COMMAND api_db_tests --gtest_filter=TopKillLoop.*)
  set_tests_properties(killloop.api_top.short PROPERTIES LABELS killloop TIMEOUT 300
    ENVIRONMENT "VPDM_TEST_ENGINE=sqlite;VPDM_KILL_ROUNDS=20")
endif()

# A short kill loop of check-outs and check-ins through the library (twenty
# rounds, well under two minutes) under its own label; longer ones:
# api/tests/vaultkill.sh.
if(TARGET api_db_tests)
  add_test(NAME killloop.api.vault.short COMMAND api_db_tests --gtest_filter=ApiVaultKill.*)
  set_tests_properties(killloop.api.vault.short PROPERTIES LABELS killloop TIMEOUT 120
    ENVIRONMENT "VPDM_TEST_ENGINE=sqlite;VPDM_KILL_ROUNDS=20")
endif()

# The scripted order run to its end by the router starts the step wrapper.
if(TARGET api_db_tests)
  add_dependencies(api_db_tests svcwrap)
endif()
if(TARGET api_db_tests)
  add_dependencies(api_db_tests RouteHost)
endif()
