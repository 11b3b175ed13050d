// Exact lookups, suggestion rows and rendered entry pages over the shipped dictionary, for users and scripts.
#include "tools/glossa_cli/cli_commands.h"

#include "dict/entry_render.h"
#include "dict/local_dictionary.h"
#include "dict/lxd_format.h"
#include "dict/result_pages.h"
#include "dict/suggestion_rows.h"
#include "platform/text.h"

namespace glossa::cli {
namespace {

// Opens the dictionary for a command; on failure it writes one line to `err` and returns false,
// and the caller returns kExitNoDictionary. A file that is not a dictionary gets "PATH is REASON";
// any other failure gets "cannot open dictionary PATH: REASON". Both reasons come from
// DictOpenErrorText.
bool OpenDictionary(const std::string& path, LocalDictionary* dictionary, std::ostream& err) {
  const DictOpenError error = dictionary->Open(path);
  if (error == DictOpenError::kNone) return true;
  if (error == DictOpenError::kNotDictionary) {
    err << "glossa-cli: " << path << " is " << DictOpenErrorText(error) << "\n";
  } else {
    err << "glossa-cli: cannot open dictionary " << path << ": " << DictOpenErrorText(error) << "\n";
  }
  return false;
}

// Writes a stored definition one line per separator-delimited piece. For example, "a<sep>b" prints
// "a" and "b" on two lines. An empty definition still prints one empty line, and a trailing
// separator prints a final empty line.
void PrintLines(const std::string& definition, std::ostream& out) {
  size_t start = 0;
  for (;;) {
    const size_t sep = definition.find(lxd::kLineSeparator, start);
    // substr with npos as the length takes the rest of the string, so the last piece needs no
    // separate case.
    out << definition.substr(start, sep == std::string::npos ? sep : sep - start) << "\n";
    if (sep == std::string::npos) break;
    // Skipping the whole separator, not one character, keeps any part of it out of the next line.
    start = sep + lxd::kLineSeparator.size();
  }
}

}  // namespace

// Words are looked up independently, so one missing word does not stop the rest. Once any word is
// missing, the status stays kExitNotFound.
int Lookup(const std::string& dict_path, const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
  LocalDictionary dictionary;
  if (!OpenDictionary(dict_path, &dictionary, err)) return kExitNoDictionary;
  int status = kExitOk;
  bool first = true;
  for (const std::string& word : words) {
    std::u16string query = Utf8ToUtf16(word);
    // ClassifyQuery may rewrite `query` in place. A kDictNone result reports the word not found
    // without trying a lookup.
    const DictKind kind = ClassifyQuery(&query);
    std::u16string definition, headword;
    if (kind == kDictNone || !dictionary.LookupExact(kind, query, &definition, &headword)) {
      err << "not found: " << word << "\n";
      status = kExitNotFound;
      continue;
    }
    // `first` is cleared only after a found word, so missing words add no blank lines. For the
    // words x (missing), b and c, the output is b's entry, one blank line, then c's entry.
    if (!first) out << "\n";
    first = false;
    out << Utf16ToUtf8(headword) << "\n";
    PrintLines(Utf16ToUtf8(definition), out);
  }
  return status;
}

// The text is normalised as typed input before it is classified. Empty text after normalising, an
// unclassifiable query and an empty suggestion list all return kExitOk with nothing printed.
int Suggest(const std::string& dict_path, const std::string& text, std::ostream& out, std::ostream& err) {
  LocalDictionary dictionary;
  if (!OpenDictionary(dict_path, &dictionary, err)) return kExitNoDictionary;
  std::u16string query = Utf8ToUtf16(text);
  TypedTextNormaliser normaliser;
  if (normaliser.Normalise(&query) == TypedTextNormaliser::Outcome::kEmpty) return kExitOk;
  const DictKind kind = ClassifyQuery(&query);
  std::vector<std::u16string> words;
  if (kind == kDictNone || !dictionary.BuildSuggestions(kind, query, &words)) return kExitOk;
  for (size_t i = 0; i < words.size(); ++i) {
    std::u16string definition;
    // Definitions are fetched by row position, so this depends on the rows just built by
    // BuildSuggestions on the same dictionary.
    dictionary.DefinitionForSuggestion(i, kind, &definition);
    out << Utf16ToUtf8(words[i]) << "\t" << Utf16ToUtf8(SuggestionGloss(definition)) << "\n";
  }
  return kExitOk;
}

int Render(const std::string& dict_path, const std::string& template_path, const std::string& word, std::ostream& out,
           std::ostream& err) {
  LocalDictionary dictionary;
  if (!OpenDictionary(dict_path, &dictionary, err)) return kExitNoDictionary;
  std::u16string query = Utf8ToUtf16(word);
  const DictKind kind = ClassifyQuery(&query);
  std::u16string definition, headword;
  if (kind == kDictNone || !dictionary.LookupExact(kind, query, &definition, &headword)) {
    err << "not found: " << word << "\n";
    return kExitNotFound;
  }
  // Line breaks are converted before RenderLocalPage sees the definition, which is why this
  // command does not use PrintLines.
  ConvertLineBreaks(&definition);
  ResultPages pages;
  std::string problem;
  pages.page_template = ReadPageTemplate(template_path, &problem);
  // A template problem is only a warning: the page is still rendered with whatever
  // ReadPageTemplate returned.
  if (!problem.empty()) err << "glossa-cli: " << problem << "; rendering without a template\n";
  RenderLocalPage(&pages, definition, headword);
  // SubstitutePhoneticImages works on UTF-16, so the UTF-8 page is converted to UTF-16 and back
  // for output.
  std::u16string page = Utf8ToUtf16(pages.page);
  SubstitutePhoneticImages(&page);
  out << Utf16ToUtf8(page);
  return kExitOk;
}

}  // namespace glossa::cli
