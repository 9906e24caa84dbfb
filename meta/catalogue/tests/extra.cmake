# The database tests run the local table maker: build it first.
if(TARGET meta_catalogue_db_tests)
  add_dependencies(meta_catalogue_db_tests ltbmake)
endif()
