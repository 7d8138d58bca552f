# The whole show live under Xvfb with every frame checked for OpenGL errors.
# It is the longest test: its cost starts it first in a parallel run, and the
# `long` label lets a quick local run leave it out (ctest -LE long).
add_test(NAME LiveWholeShow
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/live_whole_show.sh $<TARGET_FILE:vexilor> 195)
set_tests_properties(LiveWholeShow PROPERTIES ENVIRONMENT "${VEXILOR_TEST_ENV}" TIMEOUT 900
  COST 10000 LABELS long)
