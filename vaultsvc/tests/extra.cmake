# The vault service tests start the vdserver program and load libVDClient.so.
if(TARGET vaultsvc_unit_tests)
  add_dependencies(vaultsvc_unit_tests vdserver VDClient)
endif()

# A short kill loop of the server (twenty rounds, well under two minutes) in
# the test command under its own label; longer ones: tests/killloop.sh.
# (vdserver and VDClient are built with the unit tests above.) The client
# side is Python loading libVDClient.so, which a sanitizer build cannot load
# into an uninstrumented interpreter: that build leaves the loop out.
if(NOT VPDM_SANITIZE)
  add_test(NAME killloop.vaultsvc.short COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/killloop.sh ${PROJECT_BINARY_DIR} 20)
  set_tests_properties(killloop.vaultsvc.short PROPERTIES LABELS killloop TIMEOUT 120)
endif()
