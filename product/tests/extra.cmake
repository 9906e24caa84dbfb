# The BOM copy tests start the vdserver program.
if(TARGET product_db_tests)
  add_dependencies(product_db_tests vdserver)
endif()
