# The capture tests read back the PNGs they write.
target_include_directories(test_capture PRIVATE ${STB_INCLUDE_DIR})
