// TSV reader for lxd-build.
#include "tools/lxd_build/tsv_input.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace glossa::lxd_build {

bool ReadTsv(const std::string& path, TsvInput* input, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = path + ": cannot open: " + std::strerror(errno);
    return false;
  }
  std::string line;
  size_t number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const auto fail = [&](const std::string& why) {
      *error = path + ":" + std::to_string(number) + ": " + why;
      return false;
    };
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) return fail("expected headword<TAB>definition, found no tab");
    if (line.find('\t', tab + 1) != std::string::npos) return fail("more than one tab on the line");
    if (tab == 0) return fail("empty headword");
    input->records.push_back({line.substr(0, tab), line.substr(tab + 1)});
    input->lines.push_back(number);
  }
  if (in.bad()) {
    *error = path + ": read error";
    return false;
  }
  return true;
}

}  // namespace glossa::lxd_build
