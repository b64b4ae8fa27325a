# The browser build's page, in headless chromium (docs/web.md): tests/web/run builds the page from
# the cached WebAssembly libraries and runs tests/web/page_test.mjs. Without the web tools or the
# cached libraries it says why and is reported as skipped. The desktop build records the rides the
# page must replay to the same end.
add_test(NAME web.page COMMAND ${CMAKE_SOURCE_DIR}/tests/web/run ${CMAKE_BINARY_DIR}/web $<TARGET_FILE:lanesplitter>)
set_tests_properties(web.page PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 1800 PROCESSORS 4)
