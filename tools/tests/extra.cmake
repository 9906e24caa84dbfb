# The built-in tool tests start the vdserver program.
if(TARGET tools_db_tests)
  add_dependencies(tools_db_tests vdserver)
endif()
# The tool-run tests start the ECHO demo program.
if(TARGET tools_db_tests)
  add_dependencies(tools_db_tests vpdmecho taskrun)
endif()
