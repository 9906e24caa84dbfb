# The database tests read frames from the local table maker's files: build it first.
if(TARGET gui_db_tests)
  add_dependencies(gui_db_tests ltbmake)
endif()
