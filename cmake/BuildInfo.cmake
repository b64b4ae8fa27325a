# Writes BuildInfo.cpp with the version and the commit of the source tree. Runs at every build
# (cmake -P) so the commit stays current; the file is only rewritten when a value changes.
#   -DSOURCE_DIR=… -DOUTPUT=… -DVERSION=…
set(commit "unknown")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --short=12 HEAD
    WORKING_DIRECTORY ${SOURCE_DIR} OUTPUT_VARIABLE hash OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE failed ERROR_QUIET)
  if(NOT failed AND hash)
    set(commit ${hash})
    execute_process(COMMAND ${GIT_EXECUTABLE} status --porcelain --untracked-files=no
      WORKING_DIRECTORY ${SOURCE_DIR} OUTPUT_VARIABLE changes ERROR_QUIET)
    if(changes)
      string(APPEND commit "+changes")
    endif()
  endif()
endif()
set(text "// Written by cmake/BuildInfo.cmake at build time.
#include \"BuildInfo.h\"

namespace ls {

const char* const kBuildVersion = \"${VERSION}\";
const char* const kBuildCommit = \"${commit}\";

}  // namespace ls
")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUTPUT} "${text}")
endif()
