// The version and commit of this build; the build writes their values (cmake/BuildInfo.cmake).
#pragma once

namespace ls {

extern const char* const kBuildVersion;
extern const char* const kBuildCommit;  // short hash, "+changes" when the tree had edits; "unknown" outside git

}  // namespace ls
