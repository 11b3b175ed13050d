// Turns a definition of the offline dictionary into the HTML page of the result display, and
// swaps the phonetic transcription of any page for the phonetic images.
#pragma once

#include <string>
#include <string_view>

#include "dict/result_pages.h"

namespace glossa {

// The page shown when the offline dictionary has no entry for the word (UTF-8).
inline constexpr char kLocalNotFoundPage[] =
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html;     charset=utf-8\"/></head><body>"
    "<p style=\"font-size:20px\">本地词库无法找到您查找的单词或短语，您可以点击输入框右侧的查询按钮，"
    "尝试查询网络释义</p></body></html>";

// Replaces the first eleven line separators (backslash + "n") of `text` by "<br/>". The search
// starts at position 1, and stops for good at the first backslash not followed by "n"; later
// separators stay literal.
void ConvertLineBreaks(std::u16string* text);

// Builds the offline page for `headword` from `pages->page_template` into `pages->page`, and makes
// `headword` the current phrase. `definition` is expected to have passed ConvertLineBreaks. A
// template marker that is missing leaves the page unchanged at the step that needs it; without
// "$BASIC_TRANS" the list items go to the end of the page. Headword and lines are inserted without
// escaping. Always returns true, with pages->ready set to 1.
bool RenderLocalPage(ResultPages* pages, std::u16string_view definition, std::u16string_view headword);

// True for the characters that have an image "img\fonts\<code point>.jpg" beside the program.
bool HasPhoneticImage(char16_t c);

// Rewrites the first <span class="yinbiao"> ... </span> of `page`: each character with an image
// becomes that image, ";" becomes a non-breaking space, anything else is dropped, and the opening
// tag becomes a vertically centred span. A page without the span or its close is left unchanged.
void SubstitutePhoneticImages(std::u16string* page);

}  // namespace glossa
