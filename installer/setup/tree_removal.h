// Removing folder trees under the program folder without ever following a symbolic link out of it:
// the setup library's only file-system calls.
#pragma once

#include <string>
#include <string_view>

namespace glossa::setup {

// Deletes `base` + "/" + `below` with everything in it, or `base` itself with everything in it
// when `below` is empty. Every step of `below` must be a real folder: a symbolic link in the path
// or in the tree is removed as a link (if it is the last step) or stops the walk, and its target
// is never touched. Entries that cannot be deleted stay, with the folders holding them.
void DeleteTree(const std::string& base, std::string_view below);

// Deletes the file `path`; a missing file is not an error. Returns whether it is gone.
bool DeleteFile(const std::string& path);

}  // namespace glossa::setup
