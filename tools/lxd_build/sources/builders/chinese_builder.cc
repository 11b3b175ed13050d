#include "tools/lxd_build/sources/builders/chinese_builder.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>

#include "platform/text.h"
#include "tools/lxd_build/sources/analysis/gloss_cleaner.h"
#include "tools/lxd_build/sources/format/definition_cutter.h"
#include "tools/lxd_build/sources/format/pinyin.h"
#include "tools/lxd_build/sources/rules/common_readings.h"
#include "tools/lxd_build/sources/text_utils.h"

namespace glossa::lxd_build {
namespace {

bool IsAcceptableHeadword(std::string_view simplified) {
  return StartsWithCjkIdeograph(simplified) && simplified.find_first_of(",;\\\t\n\r") == std::string_view::npos;
}

// Orders the readings of one written form: everyday readings before names (capitalised pinyin)
// and before readings that only point at other words; then by how much the reading says and
// how many compounds use it.
// Glosses of a sense no longer in everyday use: 大夫 dà fū "senior official (in imperial China)".
bool IsDatedGloss(std::string_view gloss) {
  constexpr std::string_view kDatedMarks[] = {"imperial",        "(old)",      "(literary)",     "(archaic)",
                                              "ancient",         "(classical", "(dated)",        "feudal",
                                              "in former times", "dynasty",    "(old-fashioned)"};
  const std::string lower = AsciiLower(gloss);
  for (std::string_view mark : kDatedMarks) {
    if (lower.find(mark) != std::string::npos) return true;
  }
  return false;
}

double ReadingImportance(const CedictEntry& entry, const CedictUsage& usage) {
  constexpr double kPerTranslation = 10;
  constexpr double kPerDoubledCompoundUse = 8;
  // The spoken everyday reading of a two-reading form often has a neutral tone (大夫 dài fu,
  // 东西 dōng xi); the other is a literary compound.
  constexpr double kNeutralToneBonus = 12;
  constexpr double kDatedReadingCost = 40;
  double translations = 0, dated = 0;
  for (const std::string& g : entry.glosses) {
    if (IsNonTranslationGloss(g)) continue;
    translations += 1;
    dated += IsDatedGloss(g) ? 1 : 0;
  }
  double importance = kPerTranslation * translations +
                      kPerDoubledCompoundUse * std::log2(1.0 + usage.ReadingCount(entry.simplified, entry.pinyin));
  if (entry.pinyin.find('5') != std::string::npos) importance += kNeutralToneBonus;
  if (translations > 0 && dated * 2 >= translations) importance -= kDatedReadingCost;
  if (translations == 0) importance -= 500;
  if (!entry.pinyin.empty() && IsAsciiUpper(entry.pinyin[0])) importance -= 1000;
  return importance;
}

bool IsUsageNote(std::string_view gloss) {
  const std::string lower = AsciiLower(gloss.substr(0, std::min<size_t>(gloss.size(), 12)));
  return StartsWith(lower, "prefix") || StartsWith(lower, "suffix") || StartsWith(lower, "(used") ||
         StartsWith(lower, "used ");
}

// "erhua variant of 一点": the entry says what it means only through the word it varies.
std::string_view VariedWord(std::string_view gloss) {
  for (std::string_view lead : {"erhua variant of ", "variant of "}) {
    if (StartsWith(gloss, lead)) return gloss.substr(lead.size());
  }
  return {};
}

}  // namespace

std::vector<DictRecord> BuildChinesePart(const std::vector<CedictEntry>& cedict, const CedictUsage& usage) {
  std::unordered_map<std::string, size_t> group_of;
  std::vector<std::vector<const CedictEntry*>> groups;
  for (const CedictEntry& entry : cedict) {
    if (!IsAcceptableHeadword(entry.simplified)) continue;
    // Keys compare lower-cased, so "卡拉OK" and "卡拉ok" are one headword.
    auto [it, inserted] = group_of.emplace(Utf16ToUtf8(ToLowerSimple(Utf8ToUtf16(entry.simplified))), groups.size());
    if (inserted) groups.emplace_back();
    groups[it->second].push_back(&entry);
  }

  std::vector<DictRecord> records;
  records.reserve(groups.size());
  std::vector<std::vector<std::string>> pending;  // each record's lines, parallel to records
  pending.reserve(groups.size());
  std::vector<std::pair<double, const CedictEntry*>> ranked;
  for (const auto& group : groups) {
    ranked.clear();
    const CommonReading* common = FindCommonReading(group.front()->simplified);
    for (const CedictEntry* e : group) {
      constexpr double kCommonReadingBonus = 1000;  // outweighs everything the data says
      const bool everyday = common != nullptr && AsciiLower(e->pinyin) == common->pinyin;
      ranked.emplace_back(ReadingImportance(*e, usage) + (everyday ? kCommonReadingBonus : 0), e);
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

    std::vector<std::string> readings, readings_lower, glosses;
    for (const auto& [importance, e] : ranked) {
      std::string reading = MarkPinyin(e->pinyin);
      std::string lower = AsciiLower(e->pinyin);
      if (std::find(readings_lower.begin(), readings_lower.end(), lower) == readings_lower.end()) {
        readings.push_back(std::move(reading));
        readings_lower.push_back(std::move(lower));
      }
      for (const std::string& g : e->glosses) {
        std::string shown = FormatGlossForDisplay(g);
        if (shown.empty() || std::find(glosses.begin(), glosses.end(), shown) != glosses.end()) {
          continue;
        }
        glosses.push_back(std::move(shown));
      }
    }
    if (glosses.empty()) continue;
    // Notes on how the form is used ("prefix used before the surname ...") come after what it
    // means (老 "old").
    std::stable_partition(glosses.begin(), glosses.end(), [](const std::string& g) { return !IsUsageNote(g); });
    if (common != nullptr && !common->lead.empty()) {
      const auto lead = std::find_if(glosses.begin(), glosses.end(),
                                     [&](const std::string& g) { return g.find(common->lead) != std::string::npos; });
      if (lead != glosses.end()) std::rotate(glosses.begin(), lead, lead + 1);
    }

    std::string header = "[";
    for (size_t i = 0; i < readings.size(); ++i) {
      if (i > 0) header += ", ";
      header += readings[i];
    }
    header += "]";
    std::vector<std::string> lines;
    lines.push_back(std::move(header));
    lines.insert(lines.end(), glosses.begin(), glosses.end());
    records.push_back({group.front()->simplified, {}});
    pending.push_back(std::move(lines));
  }
  // A form that only varies another (一点儿 of 一点) shows that word's meanings before the note.
  std::unordered_map<std::string_view, size_t> record_of;
  for (size_t i = 0; i < records.size(); ++i) record_of.emplace(records[i].headword, i);
  for (size_t i = 0; i < records.size(); ++i) {
    std::vector<std::string>& lines = pending[i];
    if (lines.size() == 2) {
      const std::string_view varied = VariedWord(lines[1]);
      const auto it = varied.empty() ? record_of.end() : record_of.find(varied);
      if (it != record_of.end() && it->second != i && VariedWord(pending[it->second][1]).empty()) {
        const std::vector<std::string>& meanings = pending[it->second];
        lines.insert(lines.begin() + 1, meanings.begin() + 1, meanings.end());
      }
    }
    records[i].definition = CutDefinition(JoinLines(lines), 2);
  }
  return records;
}

}  // namespace glossa::lxd_build
