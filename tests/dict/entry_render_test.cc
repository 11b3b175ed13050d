/*
 * Checks how a dictionary entry becomes the local result page. Literal "\n" separators turn into
 * "<br/>", and the lines of a definition fill the markers of a page template. Phonetic characters
 * in the first phonetic span become images, and the template itself is read whole from disk.
 * Render gives a fresh ResultPages only its template, renders, and checks the ready flag and the
 * current phrase before handing back the page. Each table row can be traced from its input to the
 * exact page expected.
 */
#include "dict/entry_render.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "dict/result_pages.h"
#include "platform/text.h"

namespace glossa {
namespace {

// The closing paragraph follows the last list item rendered, whether that item is in the basic
// list or in the related-words list.
constexpr char kClose[] = "<p><a href = \"app:cx:LX_search\">查看网络释义</a></p>";
// Every marker of a local page in order, with an online-only part that the local page drops.
constexpr char kTemplate[] =
    "<h1>$PHRASE</h1><i>[$YINBIAO]</i><ul>$BASIC_TRANS</ul><div><ul>$SIMILER</ul></div><p>$NET_TRANS</p>\n</body>";

std::string Render(const std::string& page_template, const std::u16string& definition,
                   const std::u16string& headword = u"apple") {
  ResultPages pages;
  pages.page_template = page_template;
  EXPECT_TRUE(RenderLocalPage(&pages, definition, headword));
  EXPECT_EQ(pages.ready, 1);
  // current_phrase holds the headword converted to UTF-8.
  EXPECT_EQ(pages.current_phrase, Utf16ToUtf8(headword));
  return pages.page;
}

// Scanning starts at position 1, so a separator at position 0 stays; in "\n\nb" only the second is
// converted. A backslash not followed by 'n' ends conversion for the rest of the text, which is
// why "a\tb\nc" comes back unchanged.
TEST(ConvertLineBreaksTest, ConvertsSeparatorsFromPositionOne) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"a\\nb\\nc", u"a<br/>b<br/>c"},
      {u"\\nb", u"\\nb"},            // position 0 is never examined
      {u"\\n\\nb", u"\\n<br/>b"},    //
      {u"a\\tb\\nc", u"a\\tb\\nc"},  // a stray backslash stops every later round
      {u"a\\", u"a\\"},              // backslash as the last character
      {u"", u""},
  };
  for (const auto& [in, out] : cases) {
    std::u16string text = in;
    ConvertLineBreaks(&text);
    EXPECT_EQ(text, out) << Utf16ToUtf8(in);
  }
}

// Of the twelve separators only eleven are converted. The twelfth survives as literal text and,
// once rendered, sits inside the last list item as "l12\nl13".
TEST(ConvertLineBreaksTest, ThirteenLinesKeepTheTwelfthSeparatorLiteral) {
  std::u16string text = u"l1";
  for (int i = 2; i <= 13; ++i) text += u"\\nl" + Utf8ToUtf16(std::to_string(i));
  ConvertLineBreaks(&text);
  EXPECT_EQ(text, u"l1<br/>l2<br/>l3<br/>l4<br/>l5<br/>l6<br/>l7<br/>l8<br/>l9<br/>l10<br/>l11<br/>l12\\nl13");

  // With $BASIC_TRANS as the only marker, each line becomes one <li>, and kClose follows the last
  // one inside the list.
  EXPECT_EQ(Render("<ul>$BASIC_TRANS</ul>", text),
            std::string("<ul><li>l1</li><li>l2</li><li>l3</li><li>l4</li><li>l5</li><li>l6</li><li>l7</li><li>l8</li>"
                        "<li>l9</li><li>l10</li><li>l11</li><li>l12\\nl13</li>") +
                kClose + "</ul>");
}

struct RenderCase {
  const char* name;
  std::u16string headword;
  std::u16string definition;
  std::string page;
};

TEST(RenderLocalPageTest, FillsTheTemplate) {
  // Without related words, everything between the basic list's "</ul>" and "\n</body>" is dropped,
  // so such pages end this way.
  const std::string tail = std::string(kClose) + "</ul>\n</body>";
  const RenderCase cases[] = {
      {"transcription shown", u"apple", u"[æpl]<br/>n. 苹果", "<h1>apple</h1><i>[æpl]</i><ul><li>n. 苹果</li>" + tail},
      {"bracket not followed by the separator", u"apple", u"[æpl] n. 苹果<br/>v. 种",
       "<h1>apple</h1><i></i><ul><li>[æpl] n. 苹果</li><li>v. 种</li>" + tail},
      {"no transcription", u"apple", u"n. 苹果", "<h1>apple</h1><i></i><ul><li>n. 苹果</li>" + tail},
      {"closing bracket before the opening one", u"apple", u"]<br/>[x",
       "<h1>apple</h1><i></i><ul><li>]</li><li>[x</li>" + tail},
      {"empty definition", u"apple", u"", "<h1>apple</h1><i></i><ul>" + tail},
      {"trailing separator adds no item", u"apple", u"n. 苹果<br/>",
       "<h1>apple</h1><i></i><ul><li>n. 苹果</li>" + tail},
      {"related words", u"apple", u"[æpl]<br/>n. 苹果<br/>*<br/>pear<br/>apple tree",
       std::string("<h1>apple</h1><i>[æpl]</i><ul><li>n. 苹果</li></ul><div><ul><li>pear</li><li>apple tree</li>") +
           kClose + "</ul></div>\n</body>"},
      {"Chinese word links and phrases", u"苹果", u"[píng guǒ]<br/>apple pie;x<br/>red fruit; big apple",
       "<h1>苹果</h1><i>[píng guǒ]</i><ul><li><a href = \"app:link:apple\">apple</a> "
       "<a href = \"app:link:pie;x\">pie;x</a></li><li><a href = \"app:link:red fruit\">red fruit</a>; "
       "<a href = \"app:link:big\">big</a> <a href = \"app:link:apple\">apple</a></li>" +
           tail},
  };
  // A first line counts as the transcription only when it starts with '[' and its ']' is followed
  // directly by the separator; otherwise <i> stays empty and the line becomes an item. A "*" line
  // moves the lines after it into the related list, which keeps its <div> while <p>$NET_TRANS</p>
  // is dropped. In the Chinese case, a ';' with no space after it stays inside a word.
  for (const RenderCase& c : cases) {
    EXPECT_EQ(Render(kTemplate, c.definition, c.headword), c.page) << c.name;
  }
}

struct TemplateCase {
  const char* name;
  std::string page_template;
  std::u16string definition;
  std::string page;
};

TEST(RenderLocalPageTest, MissingMarkersLeaveThePageAlone) {
  const std::string close = kClose;
  const TemplateCase cases[] = {
      {"no $PHRASE", "<h1></h1><i>[$YINBIAO]</i><ul>$BASIC_TRANS</ul><div>$SIMILER</div>\n</body>", u"[æpl]<br/>n.",
       "<h1></h1><i>[æpl]</i><ul><li>n.</li>" + close + "</ul>\n</body>"},
      {"no $YINBIAO", "<i>[]</i><ul>$BASIC_TRANS</ul>", u"n.", "<i>[]</i><ul><li>n.</li>" + close + "</ul>"},
      {"$YINBIAO first", "$YINBIAO<ul>$BASIC_TRANS</ul>", u"n.", "<ul><li>n.</li>" + close + "</ul>"},
      {"$YINBIAO last", "<ul>$BASIC_TRANS</ul>[$YINBIAO", u"n.", "<ul><li>n.</li>" + close + "</ul>["},
      {"no $BASIC_TRANS", "<h1>$PHRASE</h1><div>$SIMILER</div>\n</body>", u"n.",
       "<h1>apple</h1><div>$SIMILER</div>\n</body><li>n.</li>" + close},
      {"no $SIMILER", "<ul>$BASIC_TRANS</ul><div>x</div><p>$NET_TRANS</p>\n</body>", u"n.",
       "<ul><li>n.</li>" + close + "</ul><div>x</div><p>$NET_TRANS</p>\n</body>"},
      {"related line without $SIMILER", "<ul>$BASIC_TRANS</ul><div>x</div>\n</body>", u"n.<br/>*<br/>pear",
       "<ul><li>n.</li><li>pear</li>" + close + "</ul><div>x</div>\n</body>"},
      {"no </div>", "<ul>$BASIC_TRANS</ul><div>$SIMILER<p>$NET_TRANS</p>\n</body>", u"n.",
       "<ul><li>n.</li>" + close + "</ul><div>$SIMILER<p>$NET_TRANS</p>\n</body>"},
      {"no <div", "<ul>$BASIC_TRANS</ul><ul>$SIMILER</ul></div><p>$NET_TRANS</p>\n</body>", u"n.",
       "<ul><li>n.</li>" + close + "</ul><ul>$SIMILER</ul></div>\n</body>"},
      {"no </body>", "<ul>$BASIC_TRANS</ul><div>$SIMILER</div><p>$NET_TRANS</p>", u"n.",
       "<ul><li>n.</li>" + close + "</ul><p>$NET_TRANS</p>"},
      {"</body> before the section", "x</body><ul>$BASIC_TRANS</ul><div>$SIMILER</div><p>y</p>", u"n.",
       "x</body><ul><li>n.</li>" + close + "</ul><p>y</p>"},
      {"empty template", "", u"[æpl]<br/>n.<br/>v.", "<li>n.</li><li>v.</li>" + close},
  };
  // Each template lacks or moves one marker, and the renderer works around the gap instead of
  // failing. Without $BASIC_TRANS the items go after the whole template, and without $SIMILER
  // related words join the basic list. With an empty template the page is only the items and
  // kClose, and the transcription is dropped. A $YINBIAO at the very start or end is removed
  // alone, and a neighbouring '[' is kept.
  for (const TemplateCase& c : cases) {
    EXPECT_EQ(Render(c.page_template, c.definition), c.page) << c.name;
  }
}

// A second render replaces page and current_phrase and leaves query_is_chinese 0 after the English
// headword. The template stays as set, ready for the next render.
TEST(RenderLocalPageTest, ReplacesThePageAndCurrentPhraseOfTheLastRender) {
  ResultPages pages;
  pages.page_template = "<b>$PHRASE</b>";
  RenderLocalPage(&pages, u"x", u"书");
  RenderLocalPage(&pages, u"y", u"book");
  EXPECT_EQ(pages.page, "<b>book</b><li>y</li>" + std::string(kClose));
  EXPECT_EQ(pages.current_phrase, "book");
  EXPECT_EQ(pages.query_is_chinese, 0);
  EXPECT_EQ(pages.page_template, "<b>$PHRASE</b>");
}

TEST(PhoneticImagesTest, ImageSetHasSeventyFiveCharacters) {
  int count = 0;
  // Tries every 16-bit value; a char16_t counter could never pass 0xFFFF, so the loop counts in
  // char32_t.
  for (char32_t c = 0; c <= 0xFFFF; ++c) count += HasPhoneticImage(static_cast<char16_t>(c));
  EXPECT_EQ(count, 75);
  EXPECT_TRUE(HasPhoneticImage(0x025B));
  EXPECT_FALSE(HasPhoneticImage(0x0454));
  EXPECT_FALSE(HasPhoneticImage(u'A'));
}

// Only the first span with class "yinbiao" is rewritten. Its opener is replaced, each character
// with an image becomes an img tag, ';' becomes &nbsp;, and characters without an image, such as
// U+0454 and 'A', are dropped. An opener with no later "</span>" leaves the page unchanged.
TEST(PhoneticImagesTest, SubstitutesTheFirstSpanOnly) {
  const std::u16string opener = u"<span  style=\"vertical-align: middle\">";
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"<p><span class=\"yinbiao\">[\u0454\u025BA;b]</span></p>",
       u"<p>" + opener +
           u"<img src=\"img\\fonts\\91.jpg\" /><img src=\"img\\fonts\\603.jpg\" />&nbsp;"
           u"<img src=\"img\\fonts\\98.jpg\" /><img src=\"img\\fonts\\93.jpg\" /></span></p>"},
      {u"<span class=\"yinbiao\">a</span><span class=\"yinbiao\">b</span>",
       opener + u"<img src=\"img\\fonts\\97.jpg\" /></span><span class=\"yinbiao\">b</span>"},
      {u"<span class=\"yinbiao\"></span>", opener + u"</span>"},
      {u"<span class=\"x\">ab</span>", u"<span class=\"x\">ab</span>"},              // no phonetic span
      {u"<span class=\"yinbiao\">ab", u"<span class=\"yinbiao\">ab"},                // no close
      {u"</span><span class=\"yinbiao\">ab", u"</span><span class=\"yinbiao\">ab"},  // close only before it
  };
  for (const auto& [in, out] : cases) {
    std::u16string page = in;
    SubstitutePhoneticImages(&page);
    EXPECT_EQ(page, out) << Utf16ToUtf8(in);
  }
}

TEST(ResultPagesTest, TemplateFileReadsWholeOrEmpty) {
  const std::string path = ::testing::TempDir() + "entry_render_template.htm";
  // The explicit length 16 keeps the NUL and what follows it; the read must return all 16 bytes,
  // not stop at the NUL.
  const std::string content("<p>\0$PHRASE</p>\n", 16);
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(content.data(), 1, content.size(), file);
  std::fclose(file);
  // Filled in advance, so the test shows that success clears the reason.
  std::string problem = "stale";
  EXPECT_EQ(ReadPageTemplate(path, &problem), content);
  EXPECT_EQ(problem, "");
  std::remove(path.c_str());
  EXPECT_EQ(ReadPageTemplate(path, &problem), "");
  EXPECT_EQ(problem, "");  // a missing template is an ordinary case, not a problem
}

TEST(ResultPagesTest, TemplateThatCannotBeUsedReadsAsEmptyWithItsReason) {
  const std::string big = ::testing::TempDir() + "entry_render_big.htm";
  {
    FILE* file = std::fopen(big.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // One byte over the bound, which must be refused rather than cut short.
    const std::string chunk(kMaxPageTemplateBytes + 1, 'x');
    std::fwrite(chunk.data(), 1, chunk.size(), file);
    std::fclose(file);
  }
  const std::pair<std::string, std::string> cases[] = {
      {::testing::TempDir(), "not a regular file"},  // a folder
      {"/dev/zero", "not a regular file"},           // endless
      {big, "file too large"},
  };
  for (const auto& [path, reason] : cases) {
    std::string problem;
    EXPECT_EQ(ReadPageTemplate(path, &problem), "") << path;
    // The reason is the path, then ": ", then the text of the read error.
    EXPECT_EQ(problem, path + ": " + reason);
  }
  std::remove(big.c_str());
}

}  // namespace
}  // namespace glossa
