// The process-wide ResultPages, its image queue and the loading of the page template.
#include "dict/result_pages.h"

#include <iostream>
#include <utility>

#include "platform/program_folder.h"
#include "platform/whole_file.h"

namespace glossa {

void ImageQueue::Append(std::u16string name) {
  std::lock_guard<std::mutex> lock(mutex_);
  names_.push_back(std::move(name));
}

// Copies the name under the lock, so it stays valid after another thread calls RemoveHead or
// Clear.
bool ImageQueue::Head(std::u16string* name) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (names_.empty()) return false;
  *name = names_.front();
  return true;
}

void ImageQueue::RemoveHead() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!names_.empty()) names_.pop_front();
}

void ImageQueue::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  names_.clear();
}

// A snapshot: other threads may change the count as soon as the lock is released.
size_t ImageQueue::count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return names_.size();
}

ResultPages& SharedResultPages() {
  // Never destroyed: the network and image workers may still touch it while the process exits.
  static ResultPages* pages = new ResultPages;
  return *pages;
}

std::string ReadPageTemplate(const std::string& path, std::string* problem) {
  if (problem != nullptr) problem->clear();
  std::string content;
  const WholeFileError error = ReadWholeFile(path, kMaxPageTemplateBytes, &content);
  // A missing file is not a problem: `*problem` stays empty and the page is built as without a
  // template.
  if (error != WholeFileError::kNone && error != WholeFileError::kMissing && problem != nullptr) {
    *problem = path + ": " + WholeFileErrorText(error);
  }
  return content;
}

std::string PageTemplatePath() { return ProgramFolder() + "template.htm"; }

void LoadPageTemplate(ResultPages* pages, std::ostream& messages) {
  std::string problem;
  pages->page_template = ReadPageTemplate(PageTemplatePath(), &problem);
  // Writes only when the template could not be used. A missing file stays silent.
  if (!problem.empty()) messages << "glossa: " << problem << "; entry pages are shown without it\n";
}

// The same as the overload above, with stderr as `messages`.
void LoadPageTemplate(ResultPages* pages) { LoadPageTemplate(pages, std::cerr); }

}  // namespace glossa
