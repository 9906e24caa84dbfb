# The EO area tests start the vdserver program.
if(TARGET workflow_db_tests)
  add_dependencies(workflow_db_tests vdserver)
endif()
# The router tests start svcwrap and the route worker with its test tool.
if(TARGET workflow_db_tests)
  add_dependencies(workflow_db_tests svcwrap RouteWorker_testtool)
endif()
