# The vault service tests start the vdserver program and load libVDClient.so.
if(TARGET vaultsvc_unit_tests)
  add_dependencies(vaultsvc_unit_tests vdserver VDClient)
endif()
