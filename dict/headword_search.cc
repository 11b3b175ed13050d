// Query classification, the two binary searches, exact lookup and the suggestion list.
#include <algorithm>

#include "dict/local_dictionary.h"
#include "platform/text.h"

namespace glossa {

// Only ASCII A-Z is folded, in place, before the first character is classified, so "Apple" is
// searched as "apple" in the English part and the caller keeps the folded text for the searches.
DictKind ClassifyQuery(std::u16string* query) {
  if (query->empty()) return kDictNone;
  for (char16_t& c : *query) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  const char16_t first = (*query)[0];
  if (first >= 0x4E00 && first <= 0x9FFF) return kDictChinese;
  if (first >= u'a' && first <= u'z') return kDictEnglish;
  return kDictNone;
}

// Only the index word is lowered here, so the query must already be folded, as ClassifyQuery
// leaves it. Example: "ab" against "ABC" matches on two units, then the shorter query sorts first
// and -1 is returned.
int CompareKey(std::u16string_view query, std::u16string_view index_word) {
  const size_t n = std::min(query.size(), index_word.size());
  for (size_t i = 0; i < n; ++i) {
    const char16_t q = query[i];
    const char16_t w = ToLowerSimple(index_word[i]);
    if (q != w) return q < w ? -1 : 1;
  }
  if (query.size() == index_word.size()) return 0;
  return query.size() < index_word.size() ? -1 : 1;
}

SearchResult FindBlock(const std::vector<IndexEntry>& top_index, std::u16string_view query) {
  SearchResult result;
  const int n = static_cast<int>(top_index.size());
  if (n == 0) return result;
  int lo = 0;
  int hi = n;
  int mid = 0;
  bool found = false;
  for (;;) {
    mid = (lo + hi) / 2;
    // The neighbour's key tells whether the query falls inside block `mid` or further up.
    const int next = mid < hi - 1 ? mid + 1 : mid;
    const int cA = CompareKey(query, top_index[mid].headword);
    const int cB = CompareKey(query, top_index[next].headword);
    if (cA == 0) {
      found = true;
      break;
    }
    if (cA < 0) {
      if (hi == mid) break;
      hi = mid;
    } else {
      // next equals mid only when mid is hi - 1, and hi is then either the end of the index or an
      // entry already found above the query, so block mid holds it. Over keys b, d, f: "e" stops
      // at mid 1 (d below, f above); "g" moves lo to 1, then at mid 2 next equals mid and block 2
      // is chosen.
      if (cB < 0 || next == mid) {
        found = true;
        break;
      }
      if (lo == mid) break;
      lo = mid;
    }
    if (hi - lo <= 0) break;
  }
  if (found) {
    result.found = true;
    result.offset = top_index[mid].offset;
    result.length = top_index[mid].length;
    result.position = mid;
  } else {
    result.position = mid + 1 < n ? mid + 1 : -1;
  }
  return result;
}

SearchResult FindInBlock(const std::vector<IndexEntry>& block, std::u16string_view query) {
  SearchResult result;
  const int n = static_cast<int>(block.size());
  if (n == 0) return result;
  int lo = 0;
  int hi = n;
  int mid = 0;
  for (;;) {
    mid = (lo + hi) / 2;
    const int c = CompareKey(query, block[mid].headword);
    if (c == 0) {
      result.found = true;
      result.offset = block[mid].offset;
      result.length = block[mid].length;
      result.position = mid;
      return result;
    }
    if (c < 0) {
      if (hi == mid) break;
      hi = mid;
    } else {
      if (lo == mid) break;
      lo = mid;
    }
    if (hi - lo <= 0) break;
  }
  // position is mid + 1 whichever side the last probe fell. Over b, d, f: "c" ends at mid 0 giving
  // 1, the d it precedes; "g" ends at mid 2 giving 3, the block's size.
  result.position = mid + 1;
  return result;
}

bool LocalDictionary::LookupExact(DictKind kind, std::u16string_view query, std::u16string* definition,
                                  std::u16string* headword) {
  if (!IsPart(kind)) return false;
  const SearchResult block = FindBlock(top_index(kind), query);
  if (!block.found) return false;
  // LoadBlock replaces the part's current block, and the headword is then read from that block by
  // the entry's position, so both searches must run in this order.
  LoadBlock(kind, block.offset, block.length);
  const SearchResult entry = FindInBlock(current_block(kind), query);
  if (!entry.found) return false;
  if (headword != nullptr) *headword = current_block(kind)[entry.position].headword;
  return ReadDefinition(kind, entry.offset, entry.length, definition);
}

// Each record goes to suggestion_records_ beside its word so the two stay parallel; returns true
// once the list reaches kMaxSuggestions.
bool LocalDictionary::AppendFromBlock(DictKind kind, size_t start, std::vector<std::u16string>* words) {
  const std::vector<IndexEntry>& block = current_block(kind);
  for (size_t i = start; i < block.size(); ++i) {
    words->push_back(block[i].headword);
    suggestion_records_.push_back(block[i]);
    if (words->size() >= kMaxSuggestions) return true;
  }
  return false;
}

bool LocalDictionary::BuildSuggestions(DictKind kind, std::u16string_view query, std::vector<std::u16string>* words) {
  // Cleared before any early return, so a failed call leaves no stale records while `*words` keeps
  // its old content.
  suggestion_records_.clear();
  if (!IsPart(kind)) return false;
  const SearchResult block = FindBlock(top_index(kind), query);
  if (!block.found) return false;
  words->clear();

  LoadBlock(kind, block.offset, block.length);
  const SearchResult start = FindInBlock(current_block(kind), query);
  // position is -1 only for an empty block, hence the clamp; a position equal to the block size
  // adds nothing here and the following block supplies the list.
  bool full = AppendFromBlock(kind, static_cast<size_t>(std::max(start.position, 0)), words);
  const size_t next = static_cast<size_t>(block.position) + 1;
  if (!full && next < top_index(kind).size()) {
    const IndexEntry& following = top_index(kind)[next];
    // Loading the following block replaces the current block, so afterwards current_block() no
    // longer holds the query's block.
    LoadBlock(kind, following.offset, following.length);
    AppendFromBlock(kind, 0, words);
  }

  // The 20-word cap applies before this filter, so a list of mostly unrelated neighbours shrinks
  // to the few that really contain the query.
  size_t kept = 0;
  for (size_t i = 0; i < words->size(); ++i) {
    if (ToLowerSimple((*words)[i]).find(query) == std::u16string::npos) continue;
    // Compacts in place, keeping order and moving word and record together; the kept != i test
    // avoids moving an element onto itself.
    if (kept != i) {
      (*words)[kept] = std::move((*words)[i]);
      suggestion_records_[kept] = std::move(suggestion_records_[i]);
    }
    ++kept;
  }
  words->resize(kept);
  suggestion_records_.resize(kept);
  return true;
}

bool LocalDictionary::DefinitionForSuggestion(size_t index, DictKind kind, std::u16string* definition,
                                              std::u16string* headword) {
  // Reads from the stored record, not the current block, so it stays valid after later blocks
  // load; `kind` only picks the definition area the stored offset is measured from.
  if (index >= suggestion_records_.size() || !IsPart(kind)) return false;
  const IndexEntry& entry = suggestion_records_[index];
  if (headword != nullptr) *headword = entry.headword;
  return ReadDefinition(kind, entry.offset, entry.length, definition);
}

}  // namespace glossa
