# The Windows build under Wine, against this build: run by
# scripts/test-windows.sh (a stage of ./test.sh), which sets up Wine and Xvfb.
add_executable(test_wine ${CMAKE_CURRENT_LIST_DIR}/wine_checks.cpp)
find_package(X11 REQUIRED)
target_link_libraries(test_wine PRIVATE vexilor_test_support GTest::gtest_main X11::X11)
add_dependencies(test_wine vexilor datapack)
