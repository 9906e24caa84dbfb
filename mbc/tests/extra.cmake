# The mass-change tests check parents out against a vdserver release area.
if(TARGET mbc_db_tests)
  add_dependencies(mbc_db_tests vdserver)
endif()
