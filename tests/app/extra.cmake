# The tests make their own small songs with LAME and speak to Xvfb with Xlib.
find_package(X11 REQUIRED)
target_link_libraries(test_app PRIVATE ${MP3LAME_LIBRARY} X11::X11)
