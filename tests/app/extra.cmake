# The tests make their own small songs with LAME, speak to Xvfb with Xlib and
# read back the PNGs the show writes.
find_package(X11 REQUIRED)
target_link_libraries(test_app PRIVATE ${MP3LAME_LIBRARY} X11::X11)
target_include_directories(test_app PRIVATE ${STB_INCLUDE_DIR})

# cmake --install into a temporary prefix, then a frame from the installed copy.
add_test(NAME InstallRendersAFrame COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/install_test.sh ${CMAKE_BINARY_DIR})
set_tests_properties(InstallRendersAFrame PROPERTIES ENVIRONMENT "${VEXILOR_TEST_ENV}" TIMEOUT 600)
