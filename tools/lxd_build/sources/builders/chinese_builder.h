// The Chinese part: simplified headwords with their readings in tone-marked pinyin and their
// English glosses, entries sharing a simplified form merged.
#pragma once

#include <vector>

#include "dict/lxd_writer.h"
#include "tools/lxd_build/sources/analysis/cedict_usage.h"
#include "tools/lxd_build/sources/readers/cedict_reader.h"

namespace glossa::lxd_build {

// One record per simplified form that starts with a CJK ideograph: "[reading, reading]" then
// one gloss per line, the most important reading's glosses first. Cut to the format's limit.
std::vector<DictRecord> BuildChinesePart(const std::vector<CedictEntry>& cedict, const CedictUsage& usage);

}  // namespace glossa::lxd_build
