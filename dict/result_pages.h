// The process-wide holder of the pages the result displays show: the template they are built
// from, the page under construction and the state the online renderers share with the views.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <ostream>
#include <string>

namespace glossa {

// Names of the encyclopedia images still to download, in arrival order. Filled by the network
// worker while it renders an article, read at its head by the image worker and emptied by either;
// every member takes the queue's own lock, so it is safe from any thread.
class ImageQueue {
 public:
  void Append(std::u16string name);
  // Copies the oldest name into `*name`; false, leaving `*name` alone, when the queue is empty.
  bool Head(std::u16string* name) const;
  // Drops the oldest name; does nothing when the queue is empty.
  void RemoveHead();
  void Clear();
  size_t count() const;

 private:
  mutable std::mutex mutex_;
  std::deque<std::u16string> names_;
};

// Byte offsets into `page` where the online dictionary renderer inserts its parts. Only meaningful
// while that renderer builds a page.
struct PageInsertionPoints {
  size_t after_phrase = 0;
  size_t after_phonetic = 0;
  size_t basic_list = 0;
  size_t web_list = 0;
  size_t sentence_list = 0;
  size_t related_list = 0;
  size_t related_start = 0;
  size_t related_end = 0;
  // Used when more example sentences replace the sentence list of the page shown.
  size_t sentences_start = 0;
  size_t sentences_end = 0;
  size_t sentences_next = 0;
};

// Pages and the state around them. Only the image queue locks: the dictionary view builds local
// pages on the user-interface thread, and the single network worker builds online pages one at a
// time, handing each finished page over by a posted message.
struct ResultPages {
  // 0 while a page is being built, 1 once a build completed.
  int ready = 0;
  // The whole of "template.htm" as UTF-8; empty when the file is missing or empty.
  std::string page_template;
  // The phrase of the last rendered entry (local: the headword as stored); online requests that
  // follow a result ("search again", more example sentences) use it as their query.
  std::string current_phrase;
  // 1 when current_phrase holds any byte of 0x80 or more.
  int query_is_chinese = 0;
  // The dictionary page under construction or last built.
  std::string page;
  // The pronunciation key of the last online reply; empty when it had none.
  std::string pronunciation_key;
  PageInsertionPoints points;

  // The word of the last encyclopedia reply, its page without images, and the same page with its
  // images pointing into the local cache, shown once they have arrived and then emptied.
  std::string encyclopedia_word;
  std::string encyclopedia_page;
  std::string pending_page;
  ImageQueue image_queue;

  // The page of the word-review card.
  std::u16string review_card_page;
};

// The one ResultPages of the process, created on first use and alive until the process ends.
ResultPages& SharedResultPages();

// The largest page template taken: the shipped one is 2 KB, and a file many times this size is
// not a page template (or is not a file at all, like /dev/zero).
inline constexpr size_t kMaxPageTemplateBytes = 1u << 20;

// Reads the template file at `path` whole. A missing file reads as empty. So does one that cannot
// be used (a folder, a device, unreadable, over kMaxPageTemplateBytes): pages are then built as
// without a template, and `*problem` (when given) gets one line naming the file and why, e.g.
// "/opt/glossa/template.htm: not a regular file"; it is left empty otherwise.
std::string ReadPageTemplate(const std::string& path, std::string* problem = nullptr);

// The template's place: "template.htm" in the program folder.
std::string PageTemplatePath();

// Replaces `pages->page_template` by the content of PageTemplatePath(). A template that cannot be
// used is reported as one line on `messages` (stderr when not given) and taken as missing.
void LoadPageTemplate(ResultPages* pages, std::ostream& messages);
void LoadPageTemplate(ResultPages* pages);

}  // namespace glossa
