# The tests speak to Xvfb with Xlib.
find_package(X11 REQUIRED)
target_link_libraries(test_app PRIVATE X11::X11)

# cmake --install into a temporary prefix, then a frame from the installed copy.
add_test(NAME InstallRendersAFrame COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/install_test.sh ${CMAKE_BINARY_DIR})
set_tests_properties(InstallRendersAFrame PROPERTIES ENVIRONMENT "${VEXILOR_TEST_ENV}" TIMEOUT 600)

# The version: composed from git (a table of cases), and as the program prints
# it: a version, never a bare commit hash.
add_test(NAME VersionFromGit
  COMMAND ${CMAKE_COMMAND} -DVERSION_SCRIPT=${PROJECT_SOURCE_DIR}/cmake/version.cmake -P ${CMAKE_CURRENT_LIST_DIR}/version_cases.cmake)
add_test(NAME VersionPrinted COMMAND vexilor --version)
set_tests_properties(VersionPrinted PROPERTIES ENVIRONMENT "${VEXILOR_TEST_ENV}"
  PASS_REGULAR_EXPRESSION "^vexilor [0-9]+(\\.[0-9]+)*(\\+git[0-9]+\\.[0-9a-f]+)?(\\.dirty)?\n$")
