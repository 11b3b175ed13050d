// Helpers of the shell tests: a scratch folder, a simulated platform installed for one test, and
// captured debug output.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "platform/program_folder.h"

namespace glossa::testing {

// A new empty folder under the system's temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "glossa-shell-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data()) != nullptr ? pattern + "/" : std::string();
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // With a trailing "/"; empty when the folder could not be made.
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Debug output kept for inspection.
class CapturedDebugOutput : public DebugOutput {
 public:
  void Write(std::string_view text) override {
    std::lock_guard<std::mutex> lock(mutex_);
    texts_.emplace_back(text);
  }
  std::vector<std::string> texts() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return texts_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> texts_;
};

// Makes `platform` current and the program folder its folder for the life of the object, then puts
// back what was there before.
class ScopedPlatform {
 public:
  explicit ScopedPlatform(std::unique_ptr<Platform> platform) : folder_(ProgramFolder()) {
    SetProgramFolder(platform->program_folder);
    previous_ = SetCurrentPlatform(std::move(platform));
  }
  ~ScopedPlatform() {
    SetCurrentPlatform(std::move(previous_));
    SetProgramFolder(folder_);
  }
  ScopedPlatform(const ScopedPlatform&) = delete;
  ScopedPlatform& operator=(const ScopedPlatform&) = delete;

 private:
  std::string folder_;
  std::unique_ptr<Platform> previous_;
};

// The whole file as bytes; empty when it cannot be read.
inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// 2026-12-12T08:30:00Z, a Saturday.
inline constexpr int64_t kDecember12 = 1797064200000;

}  // namespace glossa::testing
