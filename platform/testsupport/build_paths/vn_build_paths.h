// Folders of the tree that built this program, for test code and the tools it starts. Their
// definitions name a place inside the build or source folder (`vn_build_path("bin/vn-backend-ctl")`);
// the whole path is looked up when the program runs, so that no compile line names the folder a
// clone sits in and the compiler cache serves a build of the same sources in any other clone. One
// generated source per build holds the two folders (vn_build_paths.cpp.in).
#ifndef VN_BUILD_PATHS_H
#define VN_BUILD_PATHS_H

#ifdef __cplusplus
extern "C" {
#endif

// The build folder joined with `relative` ("" gives the folder itself). The text lives as long as
// the program.
const char* vn_build_path(const char* relative);
// The same inside the source folder.
const char* vn_source_path(const char* relative);

#ifdef __cplusplus
}
#endif

#endif
