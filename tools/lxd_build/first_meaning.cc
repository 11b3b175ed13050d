/*
 * Extracts the first meaning from a stored dictionary definition and checks it against a list of
 * accepted answers. DefinitionLines splits the definition into its non-empty lines.
 * FirstEnglishTranslation and FirstChineseGloss each skip the header lines of their kind and turn
 * the first remaining line into the items to compare. IsAccepted matches those items against the
 * accepted list: exactly for English, and through Normalized for Chinese. Nothing is shared
 * between calls, and results pass only through FirstMeaning.
 */
#include "tools/lxd_build/first_meaning.h"

#include <algorithm>

#include "tools/lxd_build/sources/text_utils.h"

namespace glossa::lxd_build {
namespace {

// Stored definitions separate lines with the two characters "\n"; readers may have turned them
// into real line breaks.
std::vector<std::string> DefinitionLines(std::string_view definition) {
  // Starting with one line gives the characters before the first break somewhere to go. Removing
  // empty lines at the end makes "a\n\nb" give a and b, and an empty definition give no lines.
  // Callers rely on this when they read line[0].
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < definition.size(); ++i) {
    if (definition[i] == '\n') {
      lines.emplace_back();
    } else if (definition[i] == '\\' && i + 1 < definition.size() && definition[i + 1] == 'n') {
      lines.emplace_back();
      ++i;
    } else {
      lines.back() += definition[i];
    }
  }
  std::erase_if(lines, [](const std::string& l) { return l.empty(); });
  return lines;
}

// A gloss as compared: lower-case, without notes in brackets ("(cooked) rice"), a leading "to "
// or article, and a trailing "?".
std::string Normalized(std::string_view text) {
  std::string s;
  int depth = 0;
  // Depth counts nested brackets. "(" raises depth before the push and ")" lowers it after, so
  // neither bracket is kept. A stray ")" at depth 0 is kept. "(cooked) rice" becomes " rice".
  for (char c : AsciiLower(text)) {
    if (c == '(') ++depth;
    if (depth == 0) s.push_back(c);
    if (c == ')' && depth > 0) --depth;
  }
  std::string collapsed;
  for (char c : s) {
    // Drops leading spaces and collapses runs of spaces, so " rice" becomes "rice".
    if (c == ' ' && (collapsed.empty() || collapsed.back() == ' ')) continue;
    collapsed.push_back(c);
  }
  while (!collapsed.empty() && (collapsed.back() == ' ' || collapsed.back() == '?')) collapsed.pop_back();
  for (std::string_view prefix : {"to ", "the ", "a ", "an "}) {
    // Only one prefix is removed, and only when text follows it: "to the house" becomes "the
    // house", and "to" stays "to".
    if (collapsed.rfind(prefix, 0) == 0 && collapsed.size() > prefix.size()) {
      collapsed.erase(0, prefix.size());
      break;
    }
  }
  return collapsed;
}

}  // namespace

FirstMeaning FirstEnglishTranslation(std::string_view definition) {
  FirstMeaning first;
  for (const std::string& line : DefinitionLines(definition)) {
    // Lines starting with "/", "[" or "*" are passed over; the first other line is taken.
    if (line[0] == '/' || line[0] == '[' || line[0] == '*') continue;
    first.shown = line;
    std::string_view text = line;
    // A label is a few Latin letters and a full stop ("n. ", "conj. ").
    size_t letters = 0;
    while (letters < text.size() && IsAsciiLetter(text[letters])) ++letters;
    // "n. dog": letters is 1, 2 < 6 holds, and the next two characters are ". ", so three
    // characters go and "dog" remains. A line that is only "n. " leaves an empty item.
    if (letters > 0 && letters + 1 < text.size() && text.substr(letters, 2) == ". ") text.remove_prefix(letters + 2);
    // Cuts at the first full-width semicolon, then at the first full-width bracket: "死；死亡（…）"
    // leaves "死".
    for (std::string_view stop : {"；", "（"}) {
      const size_t at = text.find(stop);
      if (at != std::string_view::npos) text = text.substr(0, at);
    }
    first.items.emplace_back(text);
    break;
  }
  return first;
}

FirstMeaning FirstChineseGloss(std::string_view definition) {
  FirstMeaning first;
  for (const std::string& line : DefinitionLines(definition)) {
    if (line[0] == '[') continue;
    first.shown = line;
    // "rice; ;(cooked) rice" gives two items, "rice" and "(cooked) rice"; empty pieces are
    // dropped.
    for (std::string_view piece : Split(line, ';')) {
      while (!piece.empty() && piece.front() == ' ') piece.remove_prefix(1);
      if (!piece.empty()) first.items.emplace_back(piece);
    }
    break;
  }
  return first;
}

// Any item matching any accepted entry is enough. English items must match verbatim. Chinese items
// are normalised on both sides, on every comparison. A FirstMeaning with no items is never
// accepted.
bool IsAccepted(const FirstMeaning& first, const std::vector<std::string>& accepted, bool english) {
  for (const std::string& item : first.items) {
    for (const std::string& a : accepted) {
      if (english ? item == a : Normalized(item) == Normalized(a)) return true;
    }
  }
  return false;
}

}  // namespace glossa::lxd_build
