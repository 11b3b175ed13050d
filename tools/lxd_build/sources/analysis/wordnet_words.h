// What the English builder asks WordNet about a word: how its uses divide among the parts of
// speech, whether it is mostly a name, and which words are related to its common senses.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "tools/lxd_build/sources/readers/wordnet_reader.h"

namespace glossa::lxd_build {

// Corpus weight of each part of speech (WordNetPos order). Untagged senses count a little, so a
// word WordNet knows never weighs zero in a part of speech it has.
std::array<double, kPosCount> PartOfSpeechWeights(const WordNet& wordnet, std::string_view lemma);

// Share (0..1) of the noun weight carried by senses written with a capital ("China" rather than
// "china"). 0 when the word has no noun sense.
double ProperNounShare(const WordNet& wordnet, std::string_view lemma);

// Lower-case words that share one of the word's common senses, common for them as well ("begin"
// for "start", not "girl" for "daughter"), spaces
// between the words of a compound, any part of speech.
std::vector<std::string> CommonSenseSynonyms(const WordNet& wordnet, std::string_view lemma);

struct SenseSynonyms {
  WordNetPos pos = kNoun;
  std::vector<std::string> words;  // lower-case, spaces between the words of a compound
};

// The word's most used sense and those of its other words that are used in it most too
// ("mathematics" for "math", but not "promenade" for "prom": a promenade is mostly a walk). No
// words when WordNet does not know the word or uses it there as a name.
SenseSynonyms MainSenseSynonyms(const WordNet& wordnet, std::string_view lemma);

// Words WordNet derives the word's main sense from or to ("threaten" for "threat", "absent" for
// "absence"), with the part of speech of that main sense. Lower-case, commonest senses first.
SenseSynonyms DerivedWords(const WordNet& wordnet, std::string_view lemma);

// Nouns an adjective's commonest senses pertain to ("surgery" for "surgical"), lower-case, in
// sense order; empty for adjectives that say more than "of or relating to".
std::vector<std::string> PertainymNouns(const WordNet& wordnet, std::string_view lemma);

// True when WordNet gives `other` as an antonym of a synset of `lemma` ("safe" of "unsafe").
// Both lower-case.
bool IsAntonym(const WordNet& wordnet, std::string_view lemma, std::string_view other);

// Lines such as "syn. fruit, pome", "ant. bad", "rel. runner" for the word's most common senses,
// `main_pos` first. Empty when WordNet has nothing to add.
std::vector<std::string> RelatedWordLines(const WordNet& wordnet, std::string_view lemma, WordNetPos main_pos);

}  // namespace glossa::lxd_build
