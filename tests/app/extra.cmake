# The tests make their own small songs with LAME and speak to Xvfb with Xlib.
find_package(X11 REQUIRED)
target_link_libraries(test_app PRIVATE ${MP3LAME_LIBRARY} X11::X11)

# cmake --install into a temporary prefix, then a frame from the installed copy.
add_test(NAME InstallRendersAFrame COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/install_test.sh ${CMAKE_BINARY_DIR})
set_tests_properties(InstallRendersAFrame PROPERTIES ENVIRONMENT "${VEXILOR_TEST_ENV}" TIMEOUT 600)
