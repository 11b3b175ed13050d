// Reading one open data set file whole, with one message shape for every reader.
#pragma once

#include <string>

namespace glossa::lxd_build {

// Reads the data file at `path` into *out. On failure sets *error to "cannot read WHAT PATH (why)"
// and returns false. Files over 256 MB are refused: the largest data set file is a tenth of that,
// so anything bigger is not the file the reader expects.
bool ReadSourceFile(const std::string& path, const std::string& what, std::string* out, std::string* error);

// Reads the data file at `path` and hands its text to `parse(text, out, &why)`. A parse failure sets
// *error to "WHAT PATH: why". Returns whether both steps worked.
template <typename Out, typename Parse>
bool ReadAndParseSourceFile(const std::string& path, const std::string& what, Parse parse, Out* out,
                            std::string* error) {
  std::string text;
  if (!ReadSourceFile(path, what, &text, error)) return false;
  std::string why;
  if (!parse(text, out, &why)) {
    *error = what + " " + path + ": " + why;
    return false;
  }
  return true;
}

}  // namespace glossa::lxd_build
