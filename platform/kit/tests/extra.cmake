# The GUI tests drive widgets with Qt's test library.
find_package(Qt6 REQUIRED COMPONENTS Test GLOBAL)
if(TARGET platform_kit_gui_tests)
  target_link_libraries(platform_kit_gui_tests PRIVATE Qt6::Test)
endif()
