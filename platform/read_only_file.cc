// Positioned reads through pread, and the case-insensitive file-name fallback.
#include "platform/read_only_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace glossa {

std::string ResolvePathIgnoringCase(const std::string& path) {
  struct stat st;
  // stat succeeds for any existing entry, a folder included, so an exact match returns without
  // reading the directory.
  if (::stat(path.c_str(), &st) == 0) return path;
  const size_t slash = path.rfind('/');
  // With no slash the name is relative to the current folder, so "." is scanned and the bare entry
  // name is returned. For example, a missing "dict/lxdict.lxd" resolves to "dict/LXDict.lxd" when
  // that entry exists.
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // A path ending in "/" has no last component to match.
  if (name.empty()) return path;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) return path;
  while (const dirent* entry = ::readdir(dir.get())) {
    // When several entries differ only in case, readdir order decides which one is returned.
    if (::strcasecmp(entry->d_name, name.c_str()) == 0) {
      return slash == std::string::npos ? std::string(entry->d_name) : folder + entry->d_name;
    }
  }
  return path;
}

ReadOnlyFile::~ReadOnlyFile() { Close(); }

bool ReadOnlyFile::Open(const std::string& path, WholeFileError* why) {
  // Reopening first releases any descriptor already held.
  Close();
  WholeFileError ignored;
  if (why == nullptr) why = &ignored;
  // O_NONBLOCK: opening a FIFO must not wait for a writer before it can be refused. Reads of a
  // regular file are not affected by it.
  const int fd = ::open(ResolvePathIgnoringCase(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    *why = errno == ENOENT || errno == ENOTDIR ? WholeFileError::kMissing : WholeFileError::kUnreadable;
    return false;
  }
  struct stat st;
  const bool stated = ::fstat(fd, &st) == 0;
  // Folders, devices and FIFOs are refused here. A failed fstat counts as unreadable.
  if (!stated || !S_ISREG(st.st_mode)) {
    *why = stated ? WholeFileError::kNotRegular : WholeFileError::kUnreadable;
    ::close(fd);
    return false;
  }
  *why = WholeFileError::kNone;
  fd_ = fd;
  // Recorded once at open. ReadAt uses it only to reject offsets at or past it.
  size_ = static_cast<uint64_t>(st.st_size);
  return true;
}

void ReadOnlyFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  size_ = 0;
}

size_t ReadOnlyFile::ReadAt(uint64_t offset, size_t n, char* buffer) const {
  if (fd_ < 0 || offset >= size_) return 0;
  size_t done = 0;
  while (done < n) {
    const ssize_t got = ::pread(fd_, buffer + done, n - done, static_cast<off_t>(offset + done));
    // A pread interrupted by a signal is retried. Any other error, or 0 at end of file, ends the
    // loop with the bytes read so far.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  return done;
}

}  // namespace glossa
