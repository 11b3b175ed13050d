// The English part: English headwords chosen by spoken frequency, each with its phonetic, its
// Chinese translations grouped by part of speech, and related English words.
#pragma once

#include <vector>

#include "dict/lxd_writer.h"
#include "tools/lxd_build/sources/analysis/cedict_usage.h"
#include "tools/lxd_build/sources/readers/cedict_reader.h"
#include "tools/lxd_build/sources/readers/chinese_word_counts.h"
#include "tools/lxd_build/sources/readers/cmudict_reader.h"
#include "tools/lxd_build/sources/readers/frequency_list.h"
#include "tools/lxd_build/sources/readers/wordnet_reader.h"

namespace glossa::lxd_build {

struct EnglishSources {
  const std::vector<CedictEntry>& cedict;
  const CedictUsage& usage;
  const Pronunciations& pronunciations;
  const WordNet& wordnet;
  const std::vector<WordCount>& frequencies;  // most frequent first
  const ChineseWordCounts& chinese_counts;
};

// One record per listed word that has a Chinese translation (directly, or through the word it
// inflects), keys unique. Definitions are already cut to the format's limit.
std::vector<DictRecord> BuildEnglishPart(const EnglishSources& sources);

}  // namespace glossa::lxd_build
