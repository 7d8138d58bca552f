# The checker of the fresh-machine stage (scripts/test-fresh.sh): it reads the
# contact sheet and the frames written inside the fresh roots.
add_executable(fresh_check ${CMAKE_CURRENT_LIST_DIR}/fresh_check.cpp)
target_link_libraries(fresh_check PRIVATE vexilor_capture)
target_include_directories(fresh_check SYSTEM PRIVATE ${STB_INCLUDE_DIR})
