// Bounded whole-file reads over POSIX descriptors.
#include "platform/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/read_only_file.h"

namespace glossa {

// The return after the switch covers a value outside the enumerators, such as one cast from an
// integer.
const char* WholeFileErrorText(WholeFileError error) {
  switch (error) {
    case WholeFileError::kNone:
      return "";
    case WholeFileError::kMissing:
      return "no such file";
    case WholeFileError::kNotRegular:
      return "not a regular file";
    case WholeFileError::kTooLarge:
      return "file too large";
    case WholeFileError::kUnreadable:
      return "cannot be read";
  }
  return "cannot be read";
}

WholeFileError ReadWholeFile(const std::string& path, size_t max_bytes, std::string* out) {
  // Cleared first, so every failure return below leaves *out empty; data reaches *out only at the
  // end.
  out->clear();
  const std::string resolved = ResolvePathIgnoringCase(path);
  // O_NONBLOCK: opening a FIFO must not wait for a writer before we can refuse it.
  const int fd = ::open(resolved.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  // ENOENT covers a missing last name and ENOTDIR a path through something that is not a folder;
  // any other errno, such as EACCES, counts as unreadable.
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? WholeFileError::kMissing : WholeFileError::kUnreadable;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return WholeFileError::kUnreadable;
  }
  // Type and size come from the open descriptor, so they describe the file that is then read, not
  // whatever the path names later.
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return WholeFileError::kNotRegular;
  }
  // Refused before any allocation or read; comparing in 64 bits keeps a large st_size from being
  // cut by the size_t conversion.
  if (static_cast<uint64_t>(st.st_size) > max_bytes) {
    ::close(fd);
    return WholeFileError::kTooLarge;
  }
  std::string data;
  data.resize(static_cast<size_t>(st.st_size));
  size_t filled = 0;
  WholeFileError result = WholeFileError::kNone;
  for (;;) {
    if (filled == data.size()) {
      // The file may have grown since fstat; keep reading, but only up to the bound.
      if (data.size() > max_bytes) {
        result = WholeFileError::kTooLarge;
        break;
      }
      // The spare 4096 bytes let read report end of file with a 0: a 10-byte file fills the
      // buffer, it grows to 4106, and the next read returns 0.
      data.resize(data.size() + 4096);
    }
    const ssize_t n = ::read(fd, data.data() + filled, data.size() - filled);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result = WholeFileError::kUnreadable;
      break;
    }
    if (n == 0) break;
    filled += static_cast<size_t>(n);
  }
  ::close(fd);
  // Growth that ends before the buffer fills again escapes the check in the loop: with max 10, a
  // file of 10 that grows to 15 leaves filled at 15 and is refused here.
  if (result == WholeFileError::kNone && filled > max_bytes) result = WholeFileError::kTooLarge;
  if (result != WholeFileError::kNone) return result;
  // Drops the unused spare, and also the tail when the file shrank after fstat.
  data.resize(filled);
  *out = std::move(data);
  return WholeFileError::kNone;
}

}  // namespace glossa
