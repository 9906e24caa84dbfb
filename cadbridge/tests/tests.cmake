# Tests of the CAD bridge, all through the test CAD host:
#   *_test.cpp    unit: no database (files, paths, names, messages, the library file)
#   *_dbtest.cpp  sqlite and pg: sessions over a scratch database
set(cadbridge_test_defs
  CADBRIDGE_LIBRARY="$<TARGET_FILE:cadbridge>"
  CADBRIDGE_MAP="${CADBRIDGE_MAP}"
  CADHOST_BIN="$<TARGET_FILE:cadhost>")

file(GLOB cad_unit CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
if(cad_unit)
  vpdm_add_test_exe(cadbridge_unit_tests unit ${cad_unit})
  target_compile_definitions(cadbridge_unit_tests PRIVATE ${cadbridge_test_defs})
  add_dependencies(cadbridge_unit_tests cadbridge cadhost)
endif()

file(GLOB cad_db CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_dbtest.cpp)
if(cad_db)
  vpdm_add_test_exe(cadbridge_db_tests db ${cad_db})
  target_link_libraries(cadbridge_db_tests PRIVATE vpdmapi_objs)
  if(TARGET vpdm_kit)
    target_link_libraries(cadbridge_db_tests PRIVATE vpdm_kit)
  endif()
  target_compile_definitions(cadbridge_db_tests PRIVATE ${cadbridge_test_defs})
  add_dependencies(cadbridge_db_tests cadbridge cadhost vdserver)
endif()
# The ERP export's on-line test hands the structure to the test ERP library.
if(TARGET cadbridge_db_tests AND TARGET vpdm_exp)
  add_dependencies(cadbridge_db_tests vpdm_exp)
endif()

# A short kill loop of check-outs into the CAD session and check-ins (twenty
# rounds) under its own label.
if(TARGET cadbridge_db_tests)
  add_test(NAME killloop.cadbridge.short COMMAND cadbridge_db_tests --gtest_filter=CadKillLoop.*)
  set_tests_properties(killloop.cadbridge.short PROPERTIES LABELS killloop TIMEOUT 300
    ENVIRONMENT "VPDM_TEST_ENGINE=sqlite;VPDM_KILL_ROUNDS=20")
endif()

# The structure save killed at random moments: a short loop under its own
# label (twenty rounds).
if(TARGET cadbridge_db_tests)
  add_test(NAME killloop.cadbridge.save.short COMMAND cadbridge_db_tests --gtest_filter=CadSaveKillLoop.*)
  set_tests_properties(killloop.cadbridge.save.short PROPERTIES LABELS killloop TIMEOUT 600
    ENVIRONMENT "VPDM_TEST_ENGINE=sqlite;VPDM_CAD_KILL_ROUNDS=20")
endif()
