# The file-access audit: the game under strace writes only in its own folders (skipped without strace).
add_test(NAME audit.file_access COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/audit/file_access.py $<TARGET_FILE:lanesplitter>)
set_tests_properties(audit.file_access PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600)
