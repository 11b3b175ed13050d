// Renders an offline dictionary entry into the page template, and the phonetic images of a page.
#include "dict/entry_render.h"

#include <algorithm>
#include <cstdio>

#include "dict/lxd_format.h"
#include "platform/text.h"

namespace glossa {
namespace {

constexpr std::string_view kBreak = "<br/>";
constexpr std::string_view kPhrasePlaceholder = "$PHRASE";
constexpr std::string_view kPhoneticPlaceholder = "$YINBIAO";
constexpr std::string_view kBasicPlaceholder = "$BASIC_TRANS";
constexpr std::string_view kRelatedPlaceholder = "$SIMILER";
constexpr std::string_view kDivOpen = "<div";
constexpr std::string_view kDivClose = "</div>";
constexpr std::string_view kBodyClose = "</body>";
constexpr std::string_view kLinkStart = "<a href = \"app:link:";
constexpr std::string_view kLinkMiddle = "\">";
constexpr std::string_view kLinkEndMore = "</a> ";
constexpr std::string_view kLinkEndLast = "</a>";
constexpr std::string_view kPhraseSeparator = "; ";
constexpr std::string_view kLocalClosing = "<p><a href = \"app:cx:LX_search\">查看网络释义</a></p>";

constexpr std::u16string_view kPhoneticSpan = u"<span class=\"yinbiao\">";
constexpr std::u16string_view kSpanClose = u"</span>";
constexpr std::u16string_view kImageSpan = u"<span  style=\"vertical-align: middle\">";
constexpr std::u16string_view kWordGap = u"&nbsp;";

// Everything but a-z, which the check handles as a range.
constexpr char16_t kImagedCharacters[] = {
    0x0020, 0x0027, 0x0028, 0x0029, 0x002C, 0x002D, 0x002E, 0x003A, 0x005B, 0x005D, 0x00E0, 0x00E1, 0x00E6,
    0x00E8, 0x00E9, 0x00EA, 0x00EC, 0x00ED, 0x00F0, 0x00F2, 0x00F3, 0x00F9, 0x00FA, 0x00FC, 0x0101, 0x0113,
    0x011B, 0x012B, 0x014B, 0x014D, 0x016B, 0x01BE, 0x01CE, 0x01D0, 0x01D2, 0x01D4, 0x01D6, 0x01D8, 0x01DA,
    0x01DC, 0x0251, 0x0254, 0x0259, 0x025B, 0x0283, 0x028A, 0x028C, 0x0292, 0x03B8,
};

void AppendLink(std::string_view word, std::string_view end, std::string* out) {
  out->append(kLinkStart).append(word).append(kLinkMiddle).append(word).append(end);
}

// Each piece between single spaces links to itself; doubled spaces give empty links, as the
// service's own word lists never contain them.
void AppendWordLinks(std::string_view line, std::string* out) {
  for (;;) {
    const size_t space = line.find(' ');
    if (space == std::string_view::npos) {
      AppendLink(line, kLinkEndLast, out);
      return;
    }
    AppendLink(line.substr(0, space), kLinkEndMore, out);
    line.remove_prefix(space + 1);
  }
}

// The last line of a Chinese entry may list phrases, each ended by ";": a phrase is one link,
// whatever spaces it holds.
void AppendPhraseLinks(std::string_view line, std::string* out) {
  for (size_t semicolon; (semicolon = line.find(';')) != std::string_view::npos;) {
    AppendLink(line.substr(0, semicolon), kLinkEndLast, out);
    out->append(kPhraseSeparator);
    line.remove_prefix(semicolon + 1);
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  }
  AppendWordLinks(line, out);
}

std::string ListItem(std::string_view line, bool chinese, bool last_line) {
  std::string item = "<li>";
  if (!chinese) {
    item.append(line);
  } else if (last_line) {
    AppendPhraseLinks(line, &item);
  } else {
    AppendWordLinks(line, &item);
  }
  item.append("</li>");
  return item;
}

// Inserts at `*point` and moves it behind the inserted text.
void InsertAdvancing(std::string* page, size_t* point, std::string_view text) {
  *point = std::min(*point, page->size());
  page->insert(*point, text);
  *point += text.size();
}

// End of the related-words section: just behind the first "</div>" at or after "$SIMILER".
size_t RelatedSectionEnd(const std::string& page) {
  const size_t related = page.find(kRelatedPlaceholder);
  if (related == std::string::npos) return std::string::npos;
  const size_t close = page.find(kDivClose, related);
  return close == std::string::npos ? std::string::npos : close + kDivClose.size();
}

}  // namespace

void ConvertLineBreaks(std::u16string* text) {
  for (int round = 0; round < 11; ++round) {
    const size_t backslash = text->find(lxd::kLineSeparator16[0], 1);
    // A backslash without "n" would be found again by every later round, so nothing more converts.
    if (backslash == std::u16string::npos ||
        std::u16string_view(*text).substr(backslash, lxd::kLineSeparator16.size()) != lxd::kLineSeparator16) {
      return;
    }
    text->replace(backslash, lxd::kLineSeparator16.size(), u"<br/>");
  }
}

bool RenderLocalPage(ResultPages* pages, std::u16string_view definition_utf16, std::u16string_view headword_utf16) {
  const std::string headword = Utf16ToUtf8(headword_utf16);
  const std::string definition = Utf16ToUtf8(definition_utf16);
  const bool chinese = std::any_of(headword.begin(), headword.end(), [](char c) { return (c & 0x80) != 0; });
  std::string& page = pages->page;
  page = pages->page_template;

  if (const size_t phrase = page.find(kPhrasePlaceholder); phrase != std::string::npos) {
    page.replace(phrase, kPhrasePlaceholder.size(), headword);
  }

  const size_t phonetic = page.find(kPhoneticPlaceholder);
  if (phonetic != std::string::npos) page.erase(phonetic, kPhoneticPlaceholder.size());

  // The transcription counts only as a whole first line "[...]"; the "[" must come before the
  // "]" or there is nothing between them to show.
  const size_t open = definition.find('[');
  const size_t close = definition.find(']');
  const size_t first_break = definition.find(kBreak);
  size_t lines_start = 0;
  if (open != std::string::npos && close != std::string::npos && open < close && first_break == close + 1) {
    if (phonetic != std::string::npos) page.insert(phonetic, definition, open + 1, close - open - 1);
    lines_start = first_break + kBreak.size();
  } else if (phonetic != std::string::npos && phonetic >= 1 && phonetic + 1 <= page.size()) {
    // The brackets around the placeholder go with it.
    page.erase(phonetic - 1, 2);
  }

  size_t basic = page.find(kBasicPlaceholder);
  if (basic != std::string::npos) {
    page.erase(basic, kBasicPlaceholder.size());
  } else {
    basic = page.size();
  }

  // What follows the related words serves the online pages only; the character before "</body>"
  // (the template's line end) stays.
  if (const size_t related_end = RelatedSectionEnd(page); related_end != std::string::npos) {
    const size_t body = page.find(kBodyClose);
    if (body != std::string::npos && body >= 1 && body - 1 >= related_end) {
      page.erase(related_end, body - 1 - related_end);
    }
  }

  size_t point = basic;
  bool related_section = false;
  std::string_view lines = std::string_view(definition).substr(lines_start);
  for (size_t end; (end = lines.find(kBreak)) != std::string_view::npos; lines.remove_prefix(end + kBreak.size())) {
    const std::string_view line = lines.substr(0, end);
    if (!line.empty() && line.front() == '*') {
      related_section = true;
      if (const size_t related = page.find(kRelatedPlaceholder); related != std::string::npos) {
        page.erase(related, kRelatedPlaceholder.size());
        point = related;
      }
      continue;
    }
    InsertAdvancing(&page, &point, ListItem(line, chinese, false));
  }
  if (!lines.empty()) InsertAdvancing(&page, &point, ListItem(lines, chinese, true));

  if (!related_section) {
    const size_t div = page.find(kDivOpen, point);
    const size_t related_end = RelatedSectionEnd(page);
    if (div != std::string::npos && related_end != std::string::npos && div < related_end) {
      page.erase(div, related_end - div);
    }
  }

  InsertAdvancing(&page, &point, kLocalClosing);

  pages->current_phrase = headword;
  pages->query_is_chinese = chinese ? 1 : 0;
  pages->ready = 1;
  return true;
}

bool HasPhoneticImage(char16_t c) {
  if (c >= u'a' && c <= u'z') return true;
  return std::find(std::begin(kImagedCharacters), std::end(kImagedCharacters), c) != std::end(kImagedCharacters);
}

void SubstitutePhoneticImages(std::u16string* page) {
  const size_t open = page->find(kPhoneticSpan);
  if (open == std::u16string::npos) return;
  const size_t inner = open + kPhoneticSpan.size();
  const size_t close = page->find(kSpanClose, inner);
  if (close == std::u16string::npos) return;

  std::u16string rebuilt(page->data(), open);
  rebuilt.append(kImageSpan);
  for (size_t i = inner; i < close; ++i) {
    const char16_t c = (*page)[i];
    if (c == u';') {
      rebuilt.append(kWordGap);
    } else if (HasPhoneticImage(c)) {
      char image[48];
      const int length = std::snprintf(image, sizeof image, "<img src=\"img\\fonts\\%d.jpg\" />", static_cast<int>(c));
      rebuilt.append(image, image + length);
    }
  }
  rebuilt.append(*page, close);
  *page = std::move(rebuilt);
}

}  // namespace glossa
