// TSV reader for lxd-build.
#include "tools/lxd_build/tsv_input.h"

#include <string_view>

#include "platform/whole_file.h"

namespace glossa::lxd_build {

bool ReadTsv(const std::string& path, TsvInput* input, std::string* error) {
  // Hand-made TSV files are far below this; the bound keeps a wrong path (a device, a disk
  // image) from being read whole.
  constexpr size_t kMaxTsvBytes = size_t{1} << 30;
  std::string text;
  if (const WholeFileError why = ReadWholeFile(path, kMaxTsvBytes, &text); why != WholeFileError::kNone) {
    *error = path + ": cannot open: " + WholeFileErrorText(why);
    return false;
  }
  size_t number = 0;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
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
  return true;
}

}  // namespace glossa::lxd_build
