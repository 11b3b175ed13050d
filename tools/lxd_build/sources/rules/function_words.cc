/*
 * Maps a lower-case English word to a part-of-speech label by a linear search of a fixed table of
 * closed-class words. Each row pairs one word with one of seven shared label constants. The
 * comparison is exact, so callers must lower-case first: "i" finds "pron. ", "I" finds nothing. A
 * word not in the table gets an empty view, which callers test with empty().
 */
#include "tools/lxd_build/sources/rules/function_words.h"

namespace glossa::lxd_build {
namespace {

// One table row: the word exactly as a caller must pass it (lower-case, no punctuation) and the
// label returned for it.
struct FunctionWord {
  std::string_view word;
  std::string_view label;
};

// Every label ends in a space so it can go straight in front of a gloss ("pron. " + text). The
// labels view string literals, so a returned label stays valid for the life of the program.
constexpr std::string_view kPron = "pron. ";
constexpr std::string_view kArt = "art. ";
constexpr std::string_view kPrep = "prep. ";
constexpr std::string_view kConj = "conj. ";
constexpr std::string_view kAux = "aux. ";
constexpr std::string_view kInt = "int. ";
constexpr std::string_view kAdv = "adv. ";

// Each word appears in one class only, so "that" is always a pronoun and "as" always a conjunction
// here, even where English also uses them otherwise. Rows added out of their group (the archaic
// pronouns, "as", "over") still work, because lookup does not depend on order unless a word is
// listed twice.
constexpr FunctionWord kFunctionWords[] = {
    {"i", kPron},          {"me", kPron},       {"my", kPron},       {"mine", kPron},     {"myself", kPron},
    {"you", kPron},        {"your", kPron},     {"yours", kPron},    {"yourself", kPron}, {"yourselves", kPron},
    {"he", kPron},         {"him", kPron},      {"his", kPron},      {"himself", kPron},  {"she", kPron},
    {"her", kPron},        {"hers", kPron},     {"herself", kPron},  {"it", kPron},       {"its", kPron},
    {"itself", kPron},     {"we", kPron},       {"us", kPron},       {"our", kPron},      {"ours", kPron},
    {"ourselves", kPron},  {"they", kPron},     {"them", kPron},     {"their", kPron},    {"theirs", kPron},
    {"themselves", kPron}, {"this", kPron},     {"that", kPron},     {"these", kPron},    {"those", kPron},
    {"who", kPron},        {"whom", kPron},     {"whose", kPron},    {"what", kPron},     {"which", kPron},
    {"whoever", kPron},    {"whatever", kPron}, {"someone", kPron},  {"somebody", kPron}, {"something", kPron},
    {"anyone", kPron},     {"anybody", kPron},  {"anything", kPron}, {"everyone", kPron}, {"everybody", kPron},
    {"everything", kPron}, {"nobody", kPron},   {"nothing", kPron},  {"a", kArt},         {"an", kArt},
    {"the", kArt},         {"in", kPrep},       {"on", kPrep},       {"at", kPrep},       {"to", kPrep},
    {"for", kPrep},        {"from", kPrep},     {"with", kPrep},     {"without", kPrep},  {"by", kPrep},
    {"of", kPrep},         {"about", kPrep},    {"into", kPrep},     {"onto", kPrep},     {"upon", kPrep},
    {"under", kPrep},      {"between", kPrep},  {"among", kPrep},    {"through", kPrep},  {"during", kPrep},
    {"against", kPrep},    {"toward", kPrep},   {"towards", kPrep},  {"within", kPrep},   {"via", kPrep},
    {"per", kPrep},        {"until", kPrep},    {"till", kPrep},     {"except", kPrep},   {"despite", kPrep},
    {"throughout", kPrep}, {"beside", kPrep},   {"beneath", kPrep},  {"and", kConj},      {"or", kConj},
    {"but", kConj},        {"nor", kConj},      {"because", kConj},  {"although", kConj}, {"though", kConj},
    {"if", kConj},         {"unless", kConj},   {"whether", kConj},  {"while", kConj},    {"whereas", kConj},
    {"can", kAux},         {"could", kAux},     {"may", kAux},       {"might", kAux},     {"must", kAux},
    {"shall", kAux},       {"should", kAux},    {"will", kAux},      {"would", kAux},     {"ought", kAux},
    {"when", kAdv},        {"where", kAdv},     {"why", kAdv},       {"how", kAdv},       {"anymore", kAdv},
    {"anytime", kAdv},     {"forth", kAdv},     {"thee", kPron},     {"thy", kPron},      {"aboard", kPrep},
    {"oh", kInt},          {"yes", kInt},       {"hello", kInt},     {"hi", kInt},        {"hey", kInt},
    {"wow", kInt},         {"ouch", kInt},      {"ok", kInt},        {"okay", kInt},      {"bye", kInt},
    {"goodbye", kInt},     {"thanks", kInt},    {"alas", kInt},      {"oops", kInt},      {"ah", kInt},
    {"aha", kInt},         {"hmm", kInt},       {"huh", kInt},       {"yeah", kInt},      {"yep", kInt},
    {"nope", kInt},        {"hooray", kInt},    {"heck", kInt},      {"as", kConj},       {"over", kPrep},
    {"after", kPrep},      {"alright", kInt},
};

}  // namespace

// Returns the label of the first row whose word equals lower_word byte for byte; a miss scans
// every row. The result points into static storage, never into lower_word.
std::string_view FunctionWordLabel(std::string_view lower_word) {
  for (const FunctionWord& f : kFunctionWords) {
    if (f.word == lower_word) return f.label;
  }
  // The empty view is the "not a closed-class word" answer.
  return {};
}

}  // namespace glossa::lxd_build
