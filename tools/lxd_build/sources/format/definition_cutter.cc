#include "tools/lxd_build/sources/format/definition_cutter.h"

namespace glossa::lxd_build {

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += kLineBreak;
    out += lines[i];
  }
  return out;
}

std::string CutDefinition(std::string_view definition, size_t min_lines, size_t max_bytes) {
  if (definition.size() <= max_bytes) return std::string(definition);

  // Line starts in order; a break found past the limit cannot end a kept prefix.
  size_t best_line_cut = std::string_view::npos;
  size_t lines_before_cut = 0;
  size_t lines_seen = 1;
  for (size_t at = definition.find(kLineBreak); at != std::string_view::npos && at <= max_bytes;
       at = definition.find(kLineBreak, at + kLineBreak.size())) {
    best_line_cut = at;
    lines_before_cut = lines_seen;
    ++lines_seen;
  }
  if (best_line_cut != std::string_view::npos && best_line_cut > 0 && lines_before_cut >= min_lines) {
    return std::string(definition.substr(0, best_line_cut));
  }

  size_t cut = max_bytes;
  while (cut > 0 && (static_cast<unsigned char>(definition[cut]) & 0xC0) == 0x80) --cut;
  std::string out(definition.substr(0, cut));
  // A cut between the backslash and the "n" would leave a stray escape at the end.
  if (!out.empty() && out.back() == '\\') out.pop_back();
  while (out.size() >= kLineBreak.size() && std::string_view(out).substr(out.size() - 2) == kLineBreak) {
    out.resize(out.size() - kLineBreak.size());
  }
  return out;
}

}  // namespace glossa::lxd_build
