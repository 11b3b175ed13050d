// Whole-file replacement that a crash or power loss can never leave half written.
#pragma once

#include <cstddef>
#include <string>

namespace glossa {

// Replaces the file at `path` with the `size` bytes at `data`: they go to a new file in the same
// folder, which is flushed to the disk and then renamed over `path`. Readers see either the old
// file or the new one, never a mixture or a shortened file. Returns false when any step fails
// (folder missing or not writable, disk full, file size limit); the earlier file, if any, is then
// left untouched and no temporary file remains. Safe to call from several threads, also for the
// same path (the last rename wins).
bool ReplaceFileAtomically(const std::string& path, const void* data, size_t size);

// Removes the temporary files that ReplaceFileAtomically left in `folder` when its process was
// killed mid-save: regular files named "NAME.tmp.PID.N" (PID and N decimal) whose PID is not a
// running process. Files of live processes (which may be saving right now), other names and
// sub-folders are left alone; failures are ignored. Returns how many files were removed.
size_t RemoveStaleTempFiles(const std::string& folder);

}  // namespace glossa
