# The release-area tests start the vdserver program.
if(TARGET vault_db_tests)
  add_dependencies(vault_db_tests vdserver)
endif()
