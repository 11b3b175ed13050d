#include "tools/lxd_build/sources/readers/cmudict_reader.h"

#include "tools/lxd_build/sources/readers/source_file.h"
#include "tools/lxd_build/sources/text_utils.h"

namespace glossa::lxd_build {
namespace {

// Reads a double-quoted string literal at `*pos`, handling the escapes JSON-style modules use.
bool ReadQuoted(std::string_view line, size_t* pos, std::string* out) {
  size_t i = *pos;
  if (i >= line.size() || line[i] != '"') return false;
  out->clear();
  for (++i; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      *pos = i + 1;
      return true;
    }
    if (c == '\\') {
      if (++i >= line.size()) return false;
      const char e = line[i];
      if (e == 'u') {
        // Needs four hex digits after the 'u', so i + 4 must still be inside the line.
        if (i + 4 >= line.size()) return false;
        char32_t cp = 0;
        for (int k = 1; k <= 4; ++k) {
          const char h = line[i + k];
          cp <<= 4;
          if (h >= '0' && h <= '9')
            cp |= h - '0';
          else if (h >= 'a' && h <= 'f')
            cp |= h - 'a' + 10;
          else if (h >= 'A' && h <= 'F')
            cp |= h - 'A' + 10;
          else
            return false;
        }
        AppendUtf8(cp, out);
        // Skips the four hex digits; the loop's ++i then steps past the last one.
        i += 4;
      } else if (e == 'n' || e == 't' || e == 'r') {
        out->push_back(' ');
      } else {
        out->push_back(e);
      }
      continue;
    }
    out->push_back(c);
  }
  // A string with no closing quote fails, and the caller skips the line.
  return false;
}

void SkipSpaces(std::string_view line, size_t* pos) {
  while (*pos < line.size() && (line[*pos] == ' ' || line[*pos] == '\t')) ++*pos;
}

}  // namespace

bool ParseCmudict(std::string_view text, Pronunciations* out, std::string* error) {
  std::string word, phones;
  // Alternates "word(2)" only count when the plain word is missing.
  Pronunciations alternates;
  for (std::string_view line : Split(text, '\n')) {
    size_t pos = 0;
    SkipSpaces(line, &pos);
    if (!ReadQuoted(line, &pos, &word)) continue;
    SkipSpaces(line, &pos);
    if (pos >= line.size() || line[pos] != ':') continue;
    ++pos;
    SkipSpaces(line, &pos);
    if (!ReadQuoted(line, &pos, &phones)) continue;
    phones = CollapseSpaces(phones);
    if (word.empty() || phones.empty()) continue;
    std::string key = AsciiLower(word);
    const size_t paren = key.find('(');
    // paren > 0 keeps a key like "(2)", with nothing before the parenthesis, as a plain word.
    if (paren != std::string::npos && paren > 0 && key.back() == ')') {
      alternates.emplace(key.substr(0, paren), phones);
      continue;
    }
    out->emplace(std::move(key), phones);
  }
  // Runs after every plain word is in, so emplace adds an alternate only for a word never seen
  // plainly. Among several alternates of one word, the first line wins.
  for (auto& [key, value] : alternates) out->emplace(key, std::move(value));
  if (out->empty()) {
    *error = "no \"word\": \"PHONES\" pair found";
    return false;
  }
  return true;
}

bool ReadCmudictFile(const std::string& path, Pronunciations* out, std::string* error) {
  return ReadAndParseSourceFile(path, "CMUdict file", ParseCmudict, out, error);
}

}  // namespace glossa::lxd_build
