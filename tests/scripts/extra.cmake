# The include and format checks that ./test.sh runs, each against small trees
# holding the faults it is there to catch.
add_test(NAME ChecksCatchWrongIncludesAndFormatting
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/checks_test.sh ${PROJECT_SOURCE_DIR})
