// The commands of glossa-cli, writing to caller-supplied streams so they can be tested in-process.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace glossa::cli {

// Exit statuses shared by the commands.
inline constexpr int kExitOk = 0;
inline constexpr int kExitNotFound = 1;
inline constexpr int kExitNoDictionary = 2;

// Prints each word's headword and definition (lines split at backslash-n), one blank line between
// entries; reports "not found: WORD" on `err` for each missing word.
// Returns kExitOk when all were found, kExitNotFound otherwise, kExitNoDictionary when the file at
// `dict_path` cannot be opened or holds no index.
int Lookup(const std::string& dict_path, const std::vector<std::string>& words, std::ostream& out, std::ostream& err);

// Prints the suggestion rows for `text` as typed into the input box, one "headword<TAB>gloss" per
// line. Returns kExitOk (also for an empty list) or kExitNoDictionary.
int Suggest(const std::string& dict_path, const std::string& text, std::ostream& out, std::ostream& err);

// Prints, as UTF-8, the page the dictionary view would show for `word`: its entry rendered into the
// template read from `template_path` (a missing template renders as empty; so does one that cannot
// be used, such as a folder or a device, after a line on `err` saying why), with the phonetic
// images in place. Returns kExitOk, kExitNotFound ("not found: WORD" on `err`) or kExitNoDictionary.
int Render(const std::string& dict_path, const std::string& template_path, const std::string& word, std::ostream& out,
           std::ostream& err);

}  // namespace glossa::cli
