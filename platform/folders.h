// Small folder operations the program needs on its own folders.
#pragma once

#include <string>

namespace glossa {

// Makes the folder `path` (its parent must exist) unless a folder is already there. Returns
// whether a folder is there afterwards; a file of that name is left alone and gives false.
bool EnsureFolder(const std::string& path);

// Deletes the entries directly in the folder `folder` that are not folders themselves (files,
// symbolic links, which are removed as links). Sub-folders and their contents are left alone,
// and failures are ignored. Returns how many entries were deleted.
size_t RemoveFilesIn(const std::string& folder);

}  // namespace glossa
