// The offline dictionary: reader of "lxdict.lxd" and the headword searches over it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dict/dict_kind.h"
#include "dict/lxd_format.h"
#include "platform/read_only_file.h"

namespace glossa {

// The twelve header values in header order (see dict/lxd_format.h). A field that did not parse
// holds lxd::kBadField.
struct DictHeader {
  std::array<uint32_t, lxd::kHeaderFieldCount> fields{};
};

// One index record. In a top index, offset/length locate a block relative to the part's block
// area; in a block or in the suggestion records they locate a definition relative to the part's
// definition area.
struct IndexEntry {
  std::u16string headword;
  uint32_t offset = 0;
  uint32_t length = 0;
};

// Where a binary search ended. `position` is the matching entry, or where the query would stand.
struct SearchResult {
  bool found = false;
  uint32_t offset = 0;
  uint32_t length = 0;
  int position = -1;
};

// Replaces A-Z by a-z in place (nothing else) and returns the part to search: English for a
// first character a-z, Chinese for U+4E00-U+9FFF, kDictNone otherwise or when empty.
DictKind ClassifyQuery(std::u16string* query);

// Compares a query with an index word under the key order: the index word is lower-cased unit by
// unit (the query is taken as it is), units compare as unsigned 16-bit numbers, and a proper
// prefix sorts first. Returns <0, 0 or >0 as the query is lower, equal or higher.
int CompareKey(std::u16string_view query, std::u16string_view index_word);

// Binary search over a top index for the block that would hold `query`. Terminates on any
// input, sorted or not. Not found only when the index is empty or the query sorts before the
// first key; position is then the next entry or -1.
SearchResult FindBlock(const std::vector<IndexEntry>& top_index, std::u16string_view query);

// Binary search over one block. When not found, position is one past the last entry probed,
// which is the first entry above the query whenever the last probe was below it.
SearchResult FindInBlock(const std::vector<IndexEntry>& block, std::u16string_view query);

// Why LocalDictionary::Open found no dictionary.
enum class DictOpenError {
  kNone,
  kMissing,        // no such file
  kNotRegular,     // a folder, a device, a pipe
  kUnreadable,     // no permission, or a read error
  kNotDictionary,  // a file, but its header locates no index of either part
};

// A short English reason for messages ("no such file", "not a dictionary file (no index
// found)", ...); "" for kNone.
const char* DictOpenErrorText(DictOpenError error);

// Reader of the dictionary file. Keeps the two top indexes in memory and one block per part.
// Single-threaded: one thread owns the object.
//
// Damage never crashes it: a region whose offset or length lies past the end of the file reads as
// empty (a block with no records, a definition that is not found), a record cut short ends its
// region, and a record whose numbers are not hex keeps its place but locates nothing. Every
// allocation is bounded by the file's size, and definitions by 255 bytes.
class LocalDictionary {
 public:
  static constexpr size_t kMaxSuggestions = 20;

  // Opens the file and loads the header and both top indexes. When the file cannot be opened the
  // dictionary stays empty and every search reports not found. Any earlier file is closed first.
  // Returns why there is no dictionary to search: the file could not be opened, or it opened
  // (is_open() is then true) but holds no index.
  DictOpenError Open(const std::string& path);
  void Close();
  bool is_open() const { return file_.is_open(); }

  // Replaces `kind`'s current block with the records of the block at `offset` (relative to the
  // part's block area) of `length` bytes.
  void LoadBlock(DictKind kind, uint32_t offset, uint32_t length);

  // Reads a definition (offset relative to the part's definition area). The text ends at its
  // first NUL byte if it holds one; English definitions are returned phonetic-decoded. Returns
  // false, with `*definition` empty, when the kind is not a part or the region is not inside the
  // file.
  bool ReadDefinition(DictKind kind, uint32_t offset, uint32_t length, std::u16string* definition);

  // Exact lookup of an ASCII-folded query (see ClassifyQuery). On success fills the definition and,
  // if asked, the headword as stored.
  bool LookupExact(DictKind kind, std::u16string_view query, std::u16string* definition,
                   std::u16string* headword = nullptr);

  // Gathers up to 20 headwords from the query's place on, over at most two blocks, then keeps
  // those whose lower-cased form contains the query. `*words` and suggestion_records() stay
  // parallel. Returns false, leaving `*words` untouched, when no block can hold the query.
  bool BuildSuggestions(DictKind kind, std::u16string_view query, std::vector<std::u16string>* words);

  // Reads the definition of suggestion row `index` from part `kind`. Fails for a row past the end,
  // a kind that is not a part, or an unreadable definition.
  bool DefinitionForSuggestion(size_t index, DictKind kind, std::u16string* definition,
                               std::u16string* headword = nullptr);

  const DictHeader& header() const { return header_; }
  const std::vector<IndexEntry>& top_index(DictKind kind) const { return parts_[PartIndex(kind)].top_index; }
  const std::vector<IndexEntry>& current_block(DictKind kind) const { return parts_[PartIndex(kind)].current_block; }
  const std::vector<IndexEntry>& suggestion_records() const { return suggestion_records_; }

 private:
  struct Part {
    std::vector<IndexEntry> top_index;
    std::vector<IndexEntry> current_block;
  };

  static size_t PartIndex(DictKind kind) { return kind == kDictChinese ? 1 : 0; }
  static bool IsPart(DictKind kind) { return kind == kDictEnglish || kind == kDictChinese; }

  void LoadTopIndex(DictKind kind, uint32_t offset, uint32_t size);
  // Reads `length` bytes at base + offset, clipped to the end of the file.
  std::string ReadRegion(uint32_t base, uint32_t offset, uint32_t length) const;
  bool AppendFromBlock(DictKind kind, size_t start, std::vector<std::u16string>* words);

  ReadOnlyFile file_;
  DictHeader header_;
  std::array<Part, 2> parts_;
  std::vector<IndexEntry> suggestion_records_;
};

}  // namespace glossa
