#include "tools/lxd_build/sources/analysis/spelling_variants.h"

#include <algorithm>

#include "tools/lxd_build/sources/text_utils.h"

namespace glossa::lxd_build {
namespace {

struct Respelling {
  std::string_view british, american;
  // Endings that may follow the changed letters; the change is made only at such a place, so
  // that "mourning" never becomes "morning" nor "killer" "kiler".
  std::vector<std::string_view> endings;
  size_t min_prefix;  // letters that must come before the changed ones ("hour" stays)
};

const Respelling kRespellings[] = {
    {"our",
     "or",
     {"", "s", "ed", "ing", "ite", "ites", "able", "ably", "er", "ers", "hood", "hoods", "ful", "less"},
     2},
    {"ise", "ize", {"", "s", "d", "r", "rs"}, 3},
    {"ising", "izing", {""}, 3},
    {"isation", "ization", {"", "s"}, 3},
    {"yse", "yze", {"", "s", "d"}, 3},
    {"ysing", "yzing", {""}, 3},
    {"tre", "ter", {"", "s"}, 2},
    {"bre", "ber", {"", "s"}, 2},
    {"ence", "ense", {"", "s"}, 2},
    {"ogue", "og", {"", "s"}, 2},
    {"lled", "led", {""}, 3},
    {"lling", "ling", {""}, 3},
    {"llous", "lous", {""}, 3},
    {"llery", "lry", {""}, 3},
    {"llor", "lor", {"", "s"}, 3},
    {"mme", "m", {"", "s"}, 4},
};

}  // namespace

std::vector<std::string> AmericanSpellings(std::string_view word) {
  std::vector<std::string> out;
  for (const Respelling& r : kRespellings) {
    for (std::string_view ending : r.endings) {
      if (word.size() < r.min_prefix + r.british.size() + ending.size()) continue;
      const size_t at = word.size() - ending.size() - r.british.size();
      if (at < r.min_prefix || word.substr(at, r.british.size()) != r.british || !EndsWith(word, ending)) continue;
      std::string american = std::string(word.substr(0, at)) + std::string(r.american) + std::string(ending);
      if (std::find(out.begin(), out.end(), american) == out.end()) out.push_back(std::move(american));
    }
  }
  return out;
}

}  // namespace glossa::lxd_build
