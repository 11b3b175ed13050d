// Scratch folders and files for the fuzz targets that read stored files by name.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace glossa::fuzz {

// A folder of this process in memory (/dev/shm, else /tmp), made at first use, with a trailing "/".
// In memory, because every save syncs its file to the disk, which would cost most of a run's time.
// libFuzzer ends the process with exit(), so an exit handler removes the folder with its files.
inline const std::string& ScratchFolder() {
  // Never destroyed, so that the exit handler still finds it.
  static const std::string* const folder = [] {
    std::string pattern = "/dev/shm/glossa-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
      pattern = "/tmp/glossa-fuzz-XXXXXX";
      if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    }
    return new std::string(pattern + "/");
  }();
  static const bool cleanup_registered = [] {
    std::atexit([] {
      const std::string command = "rm -rf '" + *folder + "'";
      if (std::system(command.c_str()) != 0) std::fputs("fuzz: scratch folder left behind\n", stderr);
    });
    return true;
  }();
  (void)cleanup_registered;
  return *folder;
}

// Replaces the file `name` in ScratchFolder() by the bytes given; aborts when it cannot.
inline void WriteScratchFile(const std::string& name, const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen((ScratchFolder() + name).c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
}

// Stops the run with a message: libFuzzer keeps the input as a crash.
[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "fuzz: %s\n", what);
  std::abort();
}

}  // namespace glossa::fuzz
