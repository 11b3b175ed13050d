/*
 * Derives per-lemma figures and word lists from a WordNet lexicon: part-of-speech weights, the
 * capitalized share of noun use, synonyms of common or main senses, pertainym nouns, derived
 * words, antonym tests and the syn./ant./rel. display lines. Each function reads senses through
 * wordnet.Senses and fetches synsets with GetSynset into a reused local, skipping any sense or
 * pointer whose synset cannot be read. Tag counts from the tagged corpus decide which senses
 * matter: MainSense picks the most-tagged sense, and IsCommonSense accepts the first sense or
 * well-tagged early ones. Synset words keep WordNet's underscores and case until DisplayWord and
 * AsciiLower turn them into lower-case phrases.
 */
#include "tools/lxd_build/sources/analysis/wordnet_words.h"

#include <algorithm>

#include "tools/lxd_build/sources/text_utils.h"

namespace glossa::lxd_build {
namespace {

// Added to each sense's tag count so that untagged senses still weigh something, and a lemma the
// corpus never saw still gets weights from its senses.
constexpr double kUntaggedSenseWeight = 0.5;
// Caps on each list in RelatedWordLines; words beyond a cap are dropped.
constexpr size_t kMaxSynonyms = 5;
constexpr size_t kMaxAntonyms = 3;
constexpr size_t kMaxRelated = 4;

// A sense is "common" when it is one of the first few of its part of speech or was seen often.
bool IsCommonSense(const WordNetSense& sense, int best_tag_count) {
  // Sense 1 always counts. Senses 2 and 3 count only when tagged at least once and at least a
  // quarter as often as the best sense of their part of speech: with a best of 40, they need 10.
  // Later senses never count.
  if (sense.sense_number == 1) return true;
  return sense.sense_number <= 3 && sense.tag_count * 4 >= best_tag_count && sense.tag_count > 0;
}

// The sense seen most often in the tagged corpus, of any part of speech; the first listed when
// none was seen more than another.
const WordNetSense* MainSense(const WordNet& wordnet, std::string_view lemma) {
  const WordNetSense* main = nullptr;
  for (const WordNetSense& sense : wordnet.Senses(lemma)) {
    // The strict comparison keeps the earlier sense on a tie, so with no tags the first listed
    // sense wins; the result is null for a lemma with no senses.
    if (main == nullptr || sense.tag_count > main->tag_count) main = &sense;
  }
  return main;
}

std::string DisplayWord(std::string_view synset_word) {
  std::string out(synset_word);
  std::replace(out.begin(), out.end(), '_', ' ');
  return out;
}

// 1-based number of `lemma` among the synset's words, 0 when absent.
int WordNumber(const WordNetSynset& synset, std::string_view lemma) {
  for (size_t i = 0; i < synset.words.size(); ++i) {
    // Synset words keep WordNet's underscores, so a multi-word lemma is found only when passed
    // with underscores.
    if (AsciiLower(synset.words[i]) == lemma) return static_cast<int>(i + 1);
  }
  return 0;
}

void AddUnique(std::vector<std::string>* list, std::string word, std::string_view lemma, size_t limit) {
  // Repeats are caught case-insensitively, but the stored word keeps its case; once the limit is
  // reached, every later word is dropped.
  if (list->size() >= limit || AsciiLower(word) == lemma) return;
  for (const std::string& w : *list) {
    if (AsciiLower(w) == AsciiLower(word)) return;
  }
  // Separators of the file format and of the related-word list cannot appear inside a word.
  if (word.find_first_of(",;\\") != std::string::npos) return;
  list->push_back(std::move(word));
}

std::string JoinWords(std::string_view label, const std::vector<std::string>& words) {
  std::string line(label);
  for (size_t i = 0; i < words.size(); ++i) {
    // "syn." with "big" and "large" gives "syn. big, large".
    line += i == 0 ? " " : ", ";
    line += words[i];
  }
  return line;
}

}  // namespace

std::array<double, kPosCount> PartOfSpeechWeights(const WordNet& wordnet, std::string_view lemma) {
  std::array<double, kPosCount> weights{};
  for (const WordNetSense& sense : wordnet.Senses(lemma)) {
    // Two noun senses tagged 3 and 0 times give the noun slot 3.5 + 0.5 = 4.
    weights[sense.pos] += sense.tag_count + kUntaggedSenseWeight;
  }
  return weights;
}

double ProperNounShare(const WordNet& wordnet, std::string_view lemma) {
  double proper = 0, total = 0;
  WordNetSynset synset;
  for (const WordNetSense& sense : wordnet.Senses(lemma)) {
    // Only noun senses count, and the capital letter is read from the lemma's own spelling in the
    // synset, so "Turkey" counts as proper while "turkey" does not.
    if (sense.pos != kNoun || !wordnet.GetSynset(kNoun, sense.offset, &synset)) continue;
    const int number = WordNumber(synset, lemma);
    if (number == 0) continue;
    const double weight = sense.tag_count + kUntaggedSenseWeight;
    total += weight;
    if (IsAsciiUpper(synset.words[number - 1][0])) proper += weight;
  }
  // Returns 0 when no noun sense could be read, so there is no division by zero.
  return total > 0 ? proper / total : 0;
}

std::vector<std::string> CommonSenseSynonyms(const WordNet& wordnet, std::string_view lemma) {
  const std::vector<WordNetSense>& senses = wordnet.Senses(lemma);
  std::array<int, kPosCount> best_tag{};
  // The best tag count per part of speech, which is the scale IsCommonSense measures each sense
  // against.
  for (const WordNetSense& s : senses) best_tag[s.pos] = std::max(best_tag[s.pos], s.tag_count);
  std::vector<std::string> out;
  WordNetSynset synset;
  for (const WordNetSense& sense : senses) {
    if (!IsCommonSense(sense, best_tag[sense.pos]) || !wordnet.GetSynset(sense.pos, sense.offset, &synset)) continue;
    for (const std::string& w : synset.words) {
      std::string word = AsciiLower(DisplayWord(w));
      if (word == lemma || std::find(out.begin(), out.end(), word) != out.end()) continue;
      // The sense must be a common one of the synonym too: "girl" shares a sense with
      // "daughter", but a gloss "girl" does not mean a daughter.
      const std::vector<WordNetSense>& theirs = wordnet.Senses(AsciiLower(w));
      // The synonym's own best count for this part of speech, so its sense is judged on its own
      // scale.
      int their_best = 0;
      for (const WordNetSense& t : theirs) {
        if (t.pos == sense.pos) their_best = std::max(their_best, t.tag_count);
      }
      const bool shared = std::any_of(theirs.begin(), theirs.end(), [&](const WordNetSense& t) {
        return t.pos == sense.pos && t.offset == sense.offset && IsCommonSense(t, their_best);
      });
      if (shared) out.push_back(std::move(word));
    }
  }
  return out;
}

SenseSynonyms MainSenseSynonyms(const WordNet& wordnet, std::string_view lemma) {
  SenseSynonyms out;
  const WordNetSense* main = MainSense(wordnet, lemma);
  WordNetSynset synset;
  // A lemma with no senses, or whose main synset cannot be read, gets a default-constructed
  // SenseSynonyms.
  if (main == nullptr || !wordnet.GetSynset(main->pos, main->offset, &synset)) return out;
  const int number = WordNumber(synset, lemma);
  // When the lemma's main sense is a name, capitalized in its synset, no synonyms are given;
  // capitalized synset words are likewise skipped below.
  if (number == 0 || IsAsciiUpper(synset.words[number - 1][0])) return out;
  out.pos = main->pos;
  for (const std::string& w : synset.words) {
    std::string word = AsciiLower(DisplayWord(w));
    if (word == lemma || IsAsciiUpper(w[0])) continue;
    // Where the corpus saw none of a word's senses, the first listed is no more its main one
    // than the others.
    const std::vector<WordNetSense>& senses = wordnet.Senses(AsciiLower(w));
    const WordNetSense* theirs = MainSense(wordnet, AsciiLower(w));
    // A synonym is kept only when this same synset is also its own main sense, and that choice
    // rests on tags or on its having a single sense. A word with two untagged senses is skipped
    // even when this synset is listed first for it.
    if (theirs != nullptr && theirs->pos == main->pos && theirs->offset == main->offset &&
        (theirs->tag_count > 0 || senses.size() == 1)) {
      out.words.push_back(std::move(word));
    }
  }
  return out;
}

std::vector<std::string> PertainymNouns(const WordNet& wordnet, std::string_view lemma) {
  std::vector<std::string> out;
  WordNetSynset synset, target;
  for (const WordNetSense& sense : wordnet.Senses(lemma)) {
    // Only the first two adjective senses are used; "\\" is WordNet's pertainym pointer, linking
    // an adjective word to the noun it pertains to.
    if (sense.pos != kAdjective || sense.sense_number > 2 || !wordnet.GetSynset(sense.pos, sense.offset, &synset)) {
      continue;
    }
    const int number = WordNumber(synset, lemma);
    for (const WordNetPointer& p : synset.pointers) {
      // Source 0 marks a pointer of the whole synset; otherwise the pointer must leave from the
      // lemma's own word. Target 0 names no single word and is skipped. If the lemma is missing
      // from the synset, number is 0 and only whole-synset pointers pass.
      if (p.symbol != "\\" || p.pos != kNoun || (p.source != 0 && p.source != number) || p.target == 0) continue;
      // p.target is 1-based, and this bound check keeps the index into target.words in range.
      if (!wordnet.GetSynset(p.pos, p.offset, &target) || p.target > static_cast<int>(target.words.size())) continue;
      std::string word = AsciiLower(DisplayWord(target.words[p.target - 1]));
      if (std::find(out.begin(), out.end(), word) == out.end()) out.push_back(std::move(word));
    }
  }
  return out;
}

SenseSynonyms DerivedWords(const WordNet& wordnet, std::string_view lemma) {
  SenseSynonyms out;
  const WordNetSense* main = MainSense(wordnet, lemma);
  WordNetSynset synset, target;
  if (main == nullptr || !wordnet.GetSynset(main->pos, main->offset, &synset)) return out;
  const int number = WordNumber(synset, lemma);
  if (number == 0) return out;
  out.pos = main->pos;
  for (const WordNetPointer& p : synset.pointers) {
    // "+" is WordNet's derivationally-related-form pointer; its target may be of any part of
    // speech, while out.pos stays the lemma's.
    if (p.symbol != "+" || (p.source != 0 && p.source != number) || p.target == 0) continue;
    if (!wordnet.GetSynset(p.pos, p.offset, &target) || p.target > static_cast<int>(target.words.size())) continue;
    std::string word = AsciiLower(DisplayWord(target.words[p.target - 1]));
    if (word != lemma && std::find(out.words.begin(), out.words.end(), word) == out.words.end()) {
      out.words.push_back(std::move(word));
    }
  }
  return out;
}

bool IsAntonym(const WordNet& wordnet, std::string_view lemma, std::string_view other) {
  WordNetSynset synset, target;
  for (const WordNetSense& sense : wordnet.Senses(lemma)) {
    if (!wordnet.GetSynset(sense.pos, sense.offset, &synset)) continue;
    // Any word of the synset: {dangerous, unsafe} has its antonym "safe" through "dangerous".
    for (const WordNetPointer& p : synset.pointers) {
      if (p.symbol != "!" || !wordnet.GetSynset(p.pos, p.offset, &target)) continue;
      // A whole-synset pointer, with target 0, is read as its first word.
      const size_t index = p.target > 0 ? static_cast<size_t>(p.target - 1) : 0;
      if (index < target.words.size() && AsciiLower(DisplayWord(target.words[index])) == other) return true;
    }
  }
  return false;
}

std::vector<std::string> RelatedWordLines(const WordNet& wordnet, std::string_view lemma, WordNetPos main_pos) {
  // Copied, because the stable sort below reorders it.
  std::vector<WordNetSense> senses = wordnet.Senses(lemma);
  if (senses.empty()) return {};
  std::array<int, kPosCount> best_tag{};
  for (const WordNetSense& s : senses) best_tag[s.pos] = std::max(best_tag[s.pos], s.tag_count);
  // Senses of main_pos move to the front in their WordNet order, so they fill the capped lists
  // before other parts of speech do.
  std::stable_sort(senses.begin(), senses.end(), [&](const WordNetSense& a, const WordNetSense& b) {
    return (a.pos == main_pos) > (b.pos == main_pos);
  });

  std::vector<std::string> synonyms, antonyms, related;
  WordNetSynset synset, target;
  for (const WordNetSense& sense : senses) {
    // Commonness is judged against the best tag of the sense's own part of speech, not of
    // main_pos.
    if (!IsCommonSense(sense, best_tag[sense.pos])) continue;
    if (!wordnet.GetSynset(sense.pos, sense.offset, &synset)) continue;
    const int number = WordNumber(synset, lemma);
    // Synonyms only from the main part of speech: those of another read as wrong translations.
    if (sense.pos == main_pos) {
      for (const std::string& w : synset.words) AddUnique(&synonyms, DisplayWord(w), lemma, kMaxSynonyms);
    }
    for (const WordNetPointer& p : synset.pointers) {
      const bool antonym = p.symbol == "!";
      const bool derived = p.symbol == "+";
      if (!antonym && !derived) continue;
      // As in PertainymNouns, a lemma missing from the synset leaves only whole-synset pointers.
      if (p.source != 0 && p.source != number) continue;
      if (!wordnet.GetSynset(p.pos, p.offset, &target) || target.words.empty()) continue;
      const size_t index = p.target > 0 ? static_cast<size_t>(p.target - 1) : 0;
      if (index >= target.words.size()) continue;
      std::string word = DisplayWord(target.words[index]);
      if (antonym)
        AddUnique(&antonyms, std::move(word), lemma, kMaxAntonyms);
      else
        AddUnique(&related, std::move(word), lemma, kMaxRelated);
    }
  }
  std::vector<std::string> lines;
  // Lines come in the fixed order syn., ant., rel.; an empty list gives no line, so a lemma with
  // nothing to show gives no lines.
  if (!synonyms.empty()) lines.push_back(JoinWords("syn.", synonyms));
  if (!antonyms.empty()) lines.push_back(JoinWords("ant.", antonyms));
  if (!related.empty()) lines.push_back(JoinWords("rel.", related));
  return lines;
}

}  // namespace glossa::lxd_build
