// A display with one list of 5,000 rows, for timing scroll steps in a browser (list_scroll_page.mjs):
// prints the page's address, then runs until SIGTERM.
#include <cstdio>
#include <string>

#include "platform/text.h"
#include "ui/app.h"
#include "ui/controls.h"
#include "ui/web/display_server.h"
#include "ui/window.h"

namespace {

using namespace glossa;
using namespace glossa::ui;

// The window holds one control: a 300-high list across the full width with 5,000 rows, each
// "headwordN" over the same gloss line.
class ListWindow : public CMzWndEx {
 public:
  BOOL OnInitDialog() override {
    list_.SetID(1);
    // GetWidth is the width given to Create in ListApp::Init, which is 480.
    list_.SetPos(0, 0, GetWidth(), 300);
    AddUiWin(&list_);
    for (int i = 0; i < 5000; ++i) list_.AddItem({Utf8ToUtf16("headword" + std::to_string(i)), u"n. 示例释义；例子"});
    return 1;
  }

 private:
  UiListEx list_;
};

class ListApp : public CMzApp {
 public:
  // The window size is fixed at 480 by 720. Create's result is not checked and Init always reports
  // success.
  BOOL Init() override {
    window_.Create(0, 0, 480, 720);
    window_.Show(true);
    return 1;
  }

 private:
  ListWindow window_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: list_scroll_page WEB_ROOT\n");
    return 2;
  }
  DisplayServer display;
  DisplayServer::Options options;
  options.web_root = argv[1];
  std::string error;
  if (!display.Start(options, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  // Only the address goes to stdout, and it is flushed at once so a script reading the pipe sees
  // it before RunApplication blocks.
  std::printf("%s\n", display.Address().c_str());
  std::fflush(stdout);
  ListApp app;
  return RunApplication(app);
}
