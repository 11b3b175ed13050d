#include "tools/lxd_build/sources/format/phonetic_encoder.h"

#include <string_view>
#include <vector>

#include "tools/lxd_build/sources/text_utils.h"

namespace glossa::lxd_build {
namespace {

struct Phone {
  std::string_view code;  // code letters
  bool vowel = false;
  int stress = 0;  // 0 unstressed, 1 primary, 2 secondary
  std::string_view name;
};

struct VowelRow {
  std::string_view name;
  std::string_view stressed;    // stress 1 or 2
  std::string_view unstressed;  // stress 0
};

// Unstressed AH and ER are schwa; unstressed IY and UW are the short "happy" and "into" vowels.
constexpr VowelRow kVowels[] = {
    {"AA", "B:", "B:"}, {"AE", "A", "A"},   {"AH", "R", "E"},   {"AO", "O:", "O:"}, {"AW", "aJ", "aJ"},
    {"AY", "ai", "ai"}, {"EH", "e", "e"},   {"ER", "E:", "E"},  {"EY", "ei", "ei"}, {"IH", "i", "i"},
    {"IY", "i:", "i"},  {"OW", "Eu", "Eu"}, {"OY", "Oi", "Oi"}, {"UH", "J", "J"},   {"UW", "u:", "u"},
};

struct ConsonantRow {
  std::string_view name;
  std::string_view code;
};

constexpr ConsonantRow kConsonants[] = {
    {"B", "b"},  {"CH", "tF"}, {"D", "d"},  {"DH", "T"}, {"F", "f"},  {"G", "g"}, {"HH", "h"}, {"JH", "dG"},
    {"K", "k"},  {"L", "l"},   {"M", "m"},  {"N", "n"},  {"NG", "N"}, {"P", "p"}, {"R", "r"},  {"S", "s"},
    {"SH", "F"}, {"T", "t"},   {"TH", "Z"}, {"V", "v"},  {"W", "w"},  {"Y", "j"}, {"Z", "z"},  {"ZH", "G"},
};

// Consonant clusters that may begin an English syllable, besides any single consonant but NG.
constexpr std::string_view kClusterOnsets[] = {
    "P R", "P L", "B R", "B L", "T R", "D R",  "K R",   "K L",   "G R",   "G L",   "F R",   "F L",   "TH R",  "SH R",
    "S P", "S T", "S K", "S M", "S N", "S L",  "S W",   "T W",   "D W",   "K W",   "G W",   "TH W",  "P Y",   "B Y",
    "K Y", "G Y", "F Y", "M Y", "V Y", "HH Y", "S P R", "S P L", "S T R", "S K R", "S K W", "S P Y", "S K Y", "S K L",
};

bool ParsePhone(std::string_view token, Phone* phone) {
  phone->stress = 0;
  if (!token.empty() && token.back() >= '0' && token.back() <= '2') {
    phone->stress = token.back() - '0';
    token.remove_suffix(1);
  }
  for (const VowelRow& row : kVowels) {
    if (row.name == token) {
      phone->vowel = true;
      phone->name = row.name;
      phone->code = phone->stress == 0 ? row.unstressed : row.stressed;
      return true;
    }
  }
  for (const ConsonantRow& row : kConsonants) {
    if (row.name == token) {
      phone->vowel = false;
      phone->name = row.name;
      phone->code = row.code;
      return true;
    }
  }
  return false;
}

// Checked vowels: a stressed syllable with one of them does not end in the vowel.
bool IsShortVowel(const Phone& p) {
  return p.name == "AE" || p.name == "EH" || p.name == "IH" || p.name == "AH" || p.name == "UH";
}

bool IsLegalOnset(const std::vector<Phone>& phones, size_t begin, size_t end) {
  if (end - begin == 1) return phones[begin].name != "NG";
  std::string cluster;
  for (size_t i = begin; i < end; ++i) {
    if (!cluster.empty()) cluster.push_back(' ');
    cluster += phones[i].name;
  }
  for (std::string_view onset : kClusterOnsets) {
    if (onset == cluster) return true;
  }
  return false;
}

}  // namespace

std::string ArpabetToPhoneticCode(std::string_view arpabet) {
  std::vector<Phone> phones;
  for (std::string_view token : Split(arpabet, ' ')) {
    if (token.empty()) continue;
    Phone phone;
    if (!ParsePhone(token, &phone)) return {};
    phones.push_back(phone);
  }
  // CMUdict writes the r of "surrender", "hurry" and "memory" inside an r-coloured vowel. British
  // usage drops that r before a consonant and at the end, but says it before a vowel, where it
  // begins the next syllable; stressed there, the vowel is the short one of "hurry".
  for (size_t i = 0; i + 1 < phones.size(); ++i) {
    if (phones[i].name != "ER" || !phones[i + 1].vowel) continue;
    if (phones[i].stress != 0) phones[i].code = "R";
    Phone r;
    ParsePhone("R", &r);
    phones.insert(phones.begin() + static_cast<std::ptrdiff_t>(i + 1), r);
  }
  size_t syllables = 0;
  for (const Phone& p : phones) syllables += p.vowel ? 1 : 0;
  if (syllables == 0) return {};

  // Where each stress mark goes: before the longest legal onset of its vowel.
  std::vector<char> mark_before(phones.size() + 1, 0);
  if (syllables > 1) {
    size_t previous_vowel_end = 0;  // index just past the previous vowel
    bool previous_stressed = false;
    for (size_t i = 0; i < phones.size(); ++i) {
      if (!phones[i].vowel) continue;
      if (phones[i].stress != 0) {
        size_t onset = i;
        if (previous_vowel_end == 0 && !phones[0].vowel) {
          onset = 0;
        } else {
          while (onset > previous_vowel_end && IsLegalOnset(phones, onset - 1, i)) --onset;
          // Two stressed syllables in a row are mostly a compound ("spacecraft", "headache",
          // "bedroom"): the first keeps its closing consonants, so the mark falls at the seam.
          if (previous_stressed) {
            const Phone& before = phones[previous_vowel_end - 1];
            if (onset < i && phones[onset].name == "S" && onset + 1 < i) ++onset;
            if (onset == previous_vowel_end && onset < i && IsShortVowel(before)) ++onset;
          }
        }
        if (i == onset && previous_vowel_end == 0) onset = 0;
        mark_before[onset] = phones[i].stress == 1 ? '`' : '.';
      }
      previous_vowel_end = i + 1;
      previous_stressed = phones[i].stress != 0;
    }
  }

  std::string out;
  for (size_t i = 0; i < phones.size(); ++i) {
    if (mark_before[i] != 0) out.push_back(mark_before[i]);
    out += phones[i].code;
  }
  return out;
}

}  // namespace glossa::lxd_build
