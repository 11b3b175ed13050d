#include "tools/lxd_build/sources/analysis/gloss_cleaner.h"

#include <algorithm>
#include <iterator>

#include "tools/lxd_build/sources/format/pinyin.h"
#include "tools/lxd_build/sources/text_utils.h"

namespace glossa::lxd_build {
namespace {

// Glosses (or pieces) starting like this point elsewhere instead of translating.
constexpr std::string_view kReferencePrefixes[] = {
    "see ",     "see also", "also written", "also pr.", "taiwan pr.", "pr. ",           "abbr. for",
    "abbr. of", "abbr. to", "abbr.",        "same as",  "surname ",   "classifier for", "classifier used",
    "used in",  "used as",  "cl:",          "name of",  "e.g. ",      "i.e. ",          "cf. ",
};

constexpr std::string_view kRegisterNotes[] = {
    "literary",
    "bound form",
    "old",
    "archaic",
    "arch.",
    "dialect",
    "tw",
    "hk",
    "cantonese",
    "slang",
    "internet slang",
    "coll.",
    "colloquial",
    "derog.",
    "vulgar",
    "euphemism",
    "jocular",
    "classical",
    "onom.",
    "honorific",
    "humble",
    "polite",
    "old-fashioned",
    "obsolete",
    "taiwan",
    "in former times",
    "dialect of beijing",
    "northern dialect",
    "offensive",
    "formal",
};

constexpr std::string_view kShunnedNotes[] = {"derog.",     "vulgar", "offensive", "derogatory",
                                              "pejorative", "slur",   "dated",     "obscene"};

constexpr std::string_view kDomainNotes[] = {
    "math.",        "mathematics",
    "chemistry",    "computing",
    "medicine",     "tcm",
    "physics",      "buddhism",
    "botany",       "sports",
    "geology",      "law",
    "music",        "military",
    "anatomy",      "finance",
    "linguistics",  "zoology",
    "biology",      "electronics",
    "astronomy",    "grammar",
    "economics",    "golf",
    "computer",     "meteorology",
    "statistics",   "gaming",
    "geometry",     "biochemistry",
    "agriculture",  "chinese medicine",
    "mining",       "basketball",
    "psychology",   "photography",
    "pharmacology", "textiles",
    "religion",     "particle physics",
    "aviation",     "theater",
    "sport",        "baseball",
    "architecture", "accounting",
    "soccer",       "bird species of china",
    "taoism",       "genetics",
    "engineering",  "physiology",
    "philosophy",   "chess",
    "pathology",    "electricity",
    "printing",     "telecommunications",
};

template <size_t N>
bool InList(const std::string_view (&list)[N], std::string_view value) {
  return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

template <size_t N>
bool StartsWithAny(const std::string_view (&prefixes)[N], std::string_view text) {
  for (std::string_view p : prefixes) {
    if (StartsWith(text, p)) return true;
  }
  return false;
}

// Notes carried by one parenthetical's text ("literary", "Tw, coll.", "of a computer").
uint32_t NotesOfParenthetical(std::string_view inside) {
  uint32_t notes = 0;
  for (std::string_view part : Split(inside, ',')) {
    const std::string p = AsciiLower(Trim(part));
    if (p.empty()) continue;
    if (p == "idiom" || StartsWith(p, "idiom") || p == "proverb" || p == "saying") {
      notes |= kNoteIdiom;
    } else if (p == "fig." || p == "lit. and fig." || p == "lit.") {
      notes |= kNoteFigurative;
    } else if (InList(kShunnedNotes, p)) {
      notes |= kNoteRegister | kNoteShunned;
    } else if (InList(kRegisterNotes, p)) {
      notes |= kNoteRegister;
    } else if (InList(kDomainNotes, p)) {
      notes |= kNoteDomain;
    } else if (p == "name" || p == "person name" || p == "male name" || p == "female name" || p == "given name" ||
               p == "a personal name" || p == "surname") {
      notes |= kNotePersonName;
    } else if (p == "loanword" || p == "abbr." || p == "s" || p == "es" || StartsWith(p, "usually") ||
               StartsWith(p, "esp.") || StartsWith(p, "especially") || StartsWith(p, "often") ||
               StartsWith(p, "typically") || StartsWith(p, "generally") || StartsWith(p, "etc")) {
      // Neutral: says nothing about how usable the translation is.
    } else {
      notes |= kNoteNarrowed;
    }
  }
  return notes;
}

// Removes "( ... )" (nested) and "[ ... ]" spans, collecting the notes they carry.
std::string StripBrackets(std::string_view text, uint32_t* notes) {
  std::string out;
  int depth = 0;
  size_t open_at = 0;
  bool in_square = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_square) {
      if (c == ']') in_square = false;
      continue;
    }
    if (c == '(') {
      if (depth == 0) open_at = i + 1;
      ++depth;
      continue;
    }
    if (c == ')' && depth > 0) {
      --depth;
      if (depth == 0) {
        const std::string_view inside = text.substr(open_at, i - open_at);
        uint32_t found = NotesOfParenthetical(inside);
        // "(cooked) rice", "(husked) rice": a modifier before the head noun names the everyday
        // thing itself, not a narrower sense of the word.
        if (Trim(out).empty() && found == kNoteNarrowed && Split(inside, ' ').size() == 1) found = 0;
        *notes |= found;
      }
      continue;
    }
    if (depth > 0) continue;
    if (c == '[') {
      in_square = true;
      continue;
    }
    out.push_back(c);
  }
  return out;
}

bool StripPrefix(std::string* text, std::string_view prefix) {
  if (!StartsWith(*text, prefix)) return false;
  text->erase(0, prefix.size());
  return true;
}

std::string LowerStart(std::string_view raw, size_t n = 40) {
  return AsciiLower(raw.substr(0, std::min(raw.size(), n)));
}

// Skips leading parentheticals such as "(Tw)" or "(old)" so the wording after them is tested.
std::string_view AfterLeadingNotes(std::string_view text) {
  text = Trim(text);
  while (!text.empty() && text.front() == '(') {
    const size_t close = text.find(')');
    if (close == std::string_view::npos) break;
    text = Trim(text.substr(close + 1));
  }
  return text;
}

bool IsReference(std::string_view text) {
  const std::string lower = LowerStart(AfterLeadingNotes(text));
  if (StartsWithAny(kReferencePrefixes, lower)) return true;
  // "variant of", "old variant of", "erhua variant of", "Japanese variant of", ...
  const size_t at = lower.find("variant of");
  return at != std::string::npos && at <= 24 && lower.substr(0, at).find(';') == std::string::npos;
}

// Stand-ins for the object in a phrase gloss ("to apply for sth").
constexpr std::string_view kPlaceholders[] = {"sth", "sb", "oneself", "something", "somebody", "someone"};

// Never adverb particles: the phrase keeps the word's own meaning whatever follows.
constexpr std::string_view kPrepositions[] = {"for",  "with", "of",      "from",   "into",    "at",
                                              "upon", "onto", "against", "toward", "towards", "to"};
// Prepositions when an object follows them, perhaps adverb particles when nothing does.
constexpr std::string_view kPrepositionsOrParticles[] = {"on", "in", "about", "by"};

bool IsLowerWord(std::string_view word) {
  if (word.empty()) return false;
  for (char c : word) {
    if (!(c >= 'a' && c <= 'z') && c != '-') return false;
  }
  return true;
}

// Words that open an explanation rather than complete the expression: "hair (on the head)",
// "name (of a person or thing)", "think (about)".
constexpr std::string_view kExplanationStarts[] = {
    "of",   "on",   "in",       "at",    "for",  "to",   "with",  "by",      "from",  "as",   "about", "into",
    "e.g.", "i.e.", "esp.",     "usu.",  "a",    "an",   "the",   "or",      "and",   "also", "used",  "not",
    "sth",  "sb",   "usually",  "often", "etc",  "one",  "one's", "oneself", "up",    "out",  "off",   "over",
    "s",    "es",   "loanword", "abbr.", "lit.", "fig.", "old",   "idiom",   "coll.", "onto", "upon",  "under",
};

// True when the piece ends in a parenthesis that completes the word before it into a longer
// expression: "prime (time)", "physical (suffering)". Such a gloss translates the expression.
bool EndsInQualifier(std::string_view part) {
  part = Trim(part);
  if (part.empty() || part.back() != ')') return false;
  const size_t open = part.rfind('(');
  if (open == std::string_view::npos || open < 2 || part[open - 1] != ' ' || !IsAsciiLetter(part[open - 2])) {
    return false;
  }
  const std::string_view inside = part.substr(open + 1, part.size() - open - 2);
  const std::vector<std::string_view> words = Split(inside, ' ');
  if (words.empty() || words.size() > 3) return false;
  for (std::string_view w : words) {
    if (!IsLowerWord(w)) return false;
  }
  if (InList(kExplanationStarts, words[0])) return false;
  return NotesOfParenthetical(inside) == kNoteNarrowed;
}

}  // namespace

PhraseGloss ParsePhraseGloss(std::string_view piece) {
  const std::vector<std::string_view> words = Split(piece, ' ');
  if (words.size() < 2 || !IsLowerWord(words[0]) || InList(kPlaceholders, words[0]) ||
      InList(kPrepositions, words[0]) || InList(kPrepositionsOrParticles, words[0])) {
    return {};
  }
  int prepositions = 0;
  bool certain = true;
  for (size_t i = 1; i < words.size(); ++i) {
    const std::string_view w = words[i];
    if (InList(kPlaceholders, w)) continue;
    if (InList(kPrepositionsOrParticles, w)) {
      certain = certain && i + 1 < words.size() && InList(kPlaceholders, words[i + 1]);
    } else if (!InList(kPrepositions, w)) {
      return {};
    }
    ++prepositions;
  }
  if (prepositions != 1) return {};
  return {words[0], certain};
}

bool IsNonTranslationGloss(std::string_view raw) {
  if (Trim(raw).empty()) return true;
  const std::string lower = LowerStart(AfterLeadingNotes(raw));
  if (StartsWith(lower, "japanese surname") || StartsWith(lower, "surname")) return true;
  return IsReference(raw);
}

std::vector<GlossPiece> CleanGloss(std::string_view raw) {
  std::vector<GlossPiece> pieces;
  if (IsNonTranslationGloss(raw)) return pieces;

  // Notes written before the first piece ("(literary) to walk; to go") cover every piece.
  uint32_t shared_notes = 0;
  {
    std::string_view rest = Trim(raw);
    while (!rest.empty() && rest.front() == '(') {
      const size_t close = rest.find(')');
      if (close == std::string_view::npos) break;
      const std::string_view inside = rest.substr(1, close - 1);
      const uint32_t found = NotesOfParenthetical(inside);
      // "(cooked) rice": see StripBrackets.
      if (!(found == kNoteNarrowed && Split(inside, ' ').size() == 1)) shared_notes |= found;
      rest = Trim(rest.substr(close + 1));
    }
  }

  // Split at ";" outside brackets so "(of a person; formal)" stays one note.
  std::vector<std::string_view> parts;
  {
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < raw.size(); ++i) {
      const char c = raw[i];
      if (c == '(' || c == '[') ++depth;
      if ((c == ')' || c == ']') && depth > 0) --depth;
      if (c == ';' && depth == 0) {
        parts.push_back(raw.substr(start, i - start));
        start = i + 1;
      }
    }
    parts.push_back(raw.substr(start));
  }

  const int count = static_cast<int>(parts.size());
  for (int index = 0; index < count; ++index) {
    std::string_view part = Trim(parts[index]);
    if (part.empty() || IsReference(part)) continue;
    // "compare (cf.)" of 参见 names the abbreviation, not the verb.
    if (part.find("(cf.") != std::string_view::npos) continue;
    uint32_t notes = shared_notes;
    if (EndsInQualifier(part)) notes |= kNoteQualified;
    std::string text = CollapseSpaces(StripBrackets(part, &notes));
    if (StripPrefix(&text, "fig. ")) notes |= kNoteFigurative;
    if (StripPrefix(&text, "lit. ")) continue;
    while (!text.empty() && (text.back() == '.' || text.back() == '!' || text.back() == '?' || text.back() == ',' ||
                             text.back() == ':')) {
      text.pop_back();
    }
    text = CollapseSpaces(text);
    if (StripPrefix(&text, "to be ")) {
      notes |= kNoteStative;
    } else if (StripPrefix(&text, "to ")) {
      notes |= kNoteVerb;
    } else if (StripPrefix(&text, "a ") || StripPrefix(&text, "an ") || StripPrefix(&text, "the ")) {
      notes |= kNoteArticle;
    }
    text = CollapseSpaces(text);
    if (text.empty() || ContainsCjk(text) || text.find('|') != std::string::npos) continue;
    pieces.push_back({std::move(text), notes, index, count});
  }
  return pieces;
}

std::string FormatGlossForDisplay(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  size_t i = 0;
  while (i < raw.size()) {
    const char c = raw[i];
    if (c == '[') {
      const size_t close = raw.find(']', i);
      if (close == std::string_view::npos) {
        out.append(raw.substr(i));
        break;
      }
      const std::string_view inside = raw.substr(i + 1, close - i - 1);
      // Bracketed pinyin right after Chinese text names that word's reading; the word alone
      // is what a reader can look up, so the reading goes.
      const bool after_chinese = ContainsCjk(std::string_view(out).substr(out.size() >= 3 ? out.size() - 3 : 0));
      if (!after_chinese) {
        out.push_back('[');
        out += MarkPinyin(inside);
        out.push_back(']');
      }
      i = close + 1;
      continue;
    }
    if (c == '|') {
      // "traditional|simplified": keep the simplified form only.
      size_t start = out.size();
      while (start > 0) {
        size_t back = start - 1;
        while (back > 0 && (static_cast<unsigned char>(out[back]) & 0xC0) == 0x80) --back;
        size_t probe = back;
        const char32_t cp = NextCodePoint(out, &probe);
        if (!(ContainsCjk(out.substr(back, probe - back)) || cp == 0x00B7 || cp == 0x30FB)) break;
        start = back;
      }
      out.erase(start);
      ++i;
      continue;
    }
    if (c == '\\' || c == '\t' || c == '\n' || c == '\r') {
      out.push_back(c == '\\' ? '/' : ' ');
      ++i;
      continue;
    }
    out.push_back(c);
    ++i;
  }
  return CollapseSpaces(out);
}

}  // namespace glossa::lxd_build
