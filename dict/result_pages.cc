// The process-wide ResultPages, its image queue and the loading of the page template.
#include "dict/result_pages.h"

#include <fstream>
#include <iterator>
#include <utility>

#include "platform/program_folder.h"

namespace glossa {

void ImageQueue::Append(std::u16string name) {
  std::lock_guard<std::mutex> lock(mutex_);
  names_.push_back(std::move(name));
}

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

size_t ImageQueue::count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return names_.size();
}

ResultPages& SharedResultPages() {
  // Never destroyed: the network and image workers may still touch it while the process exits.
  static ResultPages* pages = new ResultPages;
  return *pages;
}

std::string ReadPageTemplate(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return {};
  return content;
}

std::string PageTemplatePath() { return ProgramFolder() + "template.htm"; }

void LoadPageTemplate(ResultPages* pages) { pages->page_template = ReadPageTemplate(PageTemplatePath()); }

}  // namespace glossa
