# The EO area tests start the vdserver program.
if(TARGET workflow_db_tests)
  add_dependencies(workflow_db_tests vdserver)
endif()
