# The tests make their own small songs with LAME.
target_link_libraries(test_app PRIVATE ${MP3LAME_LIBRARY})
