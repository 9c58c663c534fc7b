# mantivo_add_test(<name> SOURCES <files...> [GUI])
# One executable per test class, linked to the libraries (never compiling
# program sources itself), run headless by CTest. GUI tests link the screens
# library and let test clicks travel through the window, as real clicks do.
function(mantivo_add_test name)
  cmake_parse_arguments(ARG "GUI" "" "SOURCES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE mantivo_test_support_gui)
    target_compile_definitions(${name} PRIVATE QTEST_QPA_MOUSE_HANDLING)
  else()
    target_link_libraries(${name} PRIVATE mantivo_test_support)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software"
    TIMEOUT 120)
endfunction()
