// Reads WordNet 3.x database files (index.sense and data.{noun,verb,adj,adv}): how often each
// sense of a word was seen in the tagged corpus, and the synsets with their pointers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace glossa::lxd_build {

enum WordNetPos : int { kNoun = 0, kVerb = 1, kAdjective = 2, kAdverb = 3, kPosCount = 4 };

struct WordNetSense {
  WordNetPos pos = kNoun;
  uint32_t offset = 0;   // byte offset of the synset in data.<pos>
  int sense_number = 0;  // 1 = most frequent sense of the word in this part of speech
  int tag_count = 0;     // times the sense was seen in the tagged corpus
};

struct WordNetPointer {
  std::string symbol;  // "@" hypernym, "!" antonym, "+" derivationally related, ...
  WordNetPos pos = kNoun;
  uint32_t offset = 0;
  int source = 0;  // word number in this synset, 0 = the whole synset
  int target = 0;  // word number in the target synset, 0 = the whole synset
};

struct WordNetSynset {
  std::vector<std::string> words;  // as written in the synset ("China", "edible_fruit")
  std::vector<WordNetPointer> pointers;
};

class WordNet {
 public:
  // `data` holds the four data files' texts in WordNetPos order. Malformed lines are skipped.
  void Load(std::string_view index_sense, std::vector<std::string> data);

  // Reads <dir>/index.sense and <dir>/data.*; false with a message naming the file otherwise.
  bool LoadDirectory(const std::string& dir, std::string* error);

  // Senses of a lower-case lemma (spaces written as "_"), sorted by part of speech then sense
  // number. Empty when the word is not in WordNet.
  const std::vector<WordNetSense>& Senses(std::string_view lemma) const;

  bool GetSynset(WordNetPos pos, uint32_t offset, WordNetSynset* out) const;

 private:
  std::unordered_map<std::string, std::vector<WordNetSense>> senses_;
  std::vector<std::string> data_;
};

}  // namespace glossa::lxd_build
