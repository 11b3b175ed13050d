// Small dictionary files for tests, written by the real writer into a private temporary folder.
#pragma once

#include <string>
#include <vector>

#include "dict/lxd_writer.h"

namespace glossa::testing {

// A temporary folder removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Writes a dictionary with the given parts into `dir`; fails the current test if the writer refuses.
std::string WriteFixture(const TempDir& dir, const std::vector<DictRecord>& english,
                         const std::vector<DictRecord>& chinese, size_t block_bytes = 2048,
                         const std::string& name = "lxdict.lxd");

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

// Overwrites the bytes at `offset` with `text` (same length).
void Patch(std::string* bytes, size_t offset, const std::string& text);

}  // namespace glossa::testing
