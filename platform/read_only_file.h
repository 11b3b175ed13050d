// Random-access reading of a file that nothing else writes while it is open.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/whole_file.h"

namespace glossa {

// Returns `path` if it names an existing entry; otherwise the first entry of the same folder whose
// name matches the last path component ignoring ASCII case (the handset's file system ignored
// case, so an installer may have written "LXDict.lxd" for "lxdict.lxd"); otherwise `path`.
std::string ResolvePathIgnoringCase(const std::string& path);

// Owns one read-only descriptor. Not copyable; movable. Reads are positioned (no shared file
// position), so const reads from one thread at a time need no further care.
class ReadOnlyFile {
 public:
  ReadOnlyFile() = default;
  ~ReadOnlyFile();
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  // Opens `path` (resolved with ResolvePathIgnoringCase) and records its size. Returns false, and
  // leaves the object closed, when it cannot be opened or is not a regular file; `*why` (when
  // given) then says which (kMissing, kNotRegular or kUnreadable), and is kNone on success. A FIFO
  // is refused without waiting for a writer.
  bool Open(const std::string& path, WholeFileError* why = nullptr);
  void Close();
  bool is_open() const { return fd_ >= 0; }

  // Size in bytes when opened; 0 when closed.
  uint64_t size() const { return size_; }

  // Reads up to `n` bytes at `offset` into `buffer`; returns how many were read, which is less
  // than `n` only at the end of the file or on a read error. Reading past the end returns 0.
  size_t ReadAt(uint64_t offset, size_t n, char* buffer) const;

 private:
  int fd_ = -1;
  uint64_t size_ = 0;
};

}  // namespace glossa
