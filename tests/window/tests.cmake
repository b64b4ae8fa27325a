# Full screen and back under a bare X server and any window manager installed (skipped without Xvfb).
add_test(NAME window.full_screen COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/window/full_screen.py $<TARGET_FILE:lanesplitter>)
set_tests_properties(window.full_screen PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
