# The test export library (and one without its start entry point) that the
# ERP tests load in place of the ERP's own; bin/java stands in for the Java
# runtime that starts the gateway.
foreach(variant vpdm_exp vpdm_exp_noinit)
  add_library(${variant} SHARED ${CMAKE_CURRENT_LIST_DIR}/testerp.cpp)
  target_include_directories(${variant} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${variant} PRIVATE PkgConfig::SQLITE3)
  set_target_properties(${variant} PROPERTIES CXX_VISIBILITY_PRESET hidden
    LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)
endforeach()
target_compile_definitions(vpdm_exp_noinit PRIVATE TESTERP_NO_INIT)
