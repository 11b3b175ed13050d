// English inflected forms ("books", "ran", "bigger") and "-ly" adverbs, and the base words they
// come from, so that frequent forms without a translation of their own can borrow their base
// word's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace glossa::lxd_build {

enum class Inflection {
  kPlural,
  kThirdPerson,
  kPresentTense,
  kPast,
  kPastParticiple,
  kPastAndParticiple,
  kPresentParticiple,
  kComparative,
  kSuperlative,
};

struct InflectionGuess {
  std::string base;  // lower-case
  Inflection kind;
  bool irregular = false;
};

// Every reading of a lower-case word as an inflected form: irregular forms from a fixed table,
// regular ones from suffix rules. Guesses are unchecked; the caller keeps those whose base word
// exists with the right part of speech.
std::vector<InflectionGuess> GuessInflections(std::string_view word);

// Adjectives an "-ly" adverb may be made from ("serious" for "seriously", "happy" for
// "happily", "simple" for "simply"), likeliest first; unchecked like GuessInflections.
std::vector<std::string> AdverbBases(std::string_view word);

// "的复数" etc.: the note shown after the base word, as Chinese dictionaries write it.
std::string_view InflectionNote(Inflection kind);

// True for kinds that inflect nouns, verbs and adjectives respectively.
bool IsNounInflection(Inflection kind);
bool IsAdjectiveInflection(Inflection kind);

}  // namespace glossa::lxd_build
