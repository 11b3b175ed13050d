// A window with one long list on the display, for the figures of scrolling: prints the page's
// address, then serves until it is ended. Dragging over the list scrolls it (the list's own gesture).
//
// Usage: display_list_demo WEB_ROOT [ROWS]   (ROWS: 5000 unless given)
#include <cstdlib>
#include <iostream>
#include <string>

#include "ui/app.h"
#include "ui/controls.h"
#include "ui/web/display_server.h"
#include "ui/window.h"

namespace {

using namespace glossa::ui;

class ListWindow : public CMzWndEx {
 public:
  explicit ListWindow(int rows) : rows_(rows) {}
  UiListEx list;

  BOOL OnInitDialog() override {
    list.SetPos(0, 0, 480, 720);
    list.SetItemHeight(70);
    for (int i = 0; i < rows_; ++i) {
      const std::string n = std::to_string(i + 1);
      list.AddItem({std::u16string(n.begin(), n.end()) + u" word", u"a gloss of the row", i});
    }
    AddUiWin(&list);
    return 1;
  }

 private:
  int rows_;
};

class DemoApp : public CMzApp {
 public:
  explicit DemoApp(int rows) : window_(rows) {}
  BOOL Init() override {
    if (!window_.Create(0, 0, 480, 720)) return 0;
    window_.Show(true);
    return 1;
  }

 private:
  ListWindow window_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: display_list_demo WEB_ROOT [ROWS]\n";
    return 2;
  }
  const int rows = argc > 2 ? std::atoi(argv[2]) : 5000;
  DisplayServer display;
  DisplayServer::Options options;
  options.web_root = argv[1];
  std::string error;
  if (!display.Start(options, &error)) {
    std::cerr << "display_list_demo: " << error << "\n";
    return 1;
  }
  std::cout << "Serving " << rows << " rows at " << display.Address() << std::endl;
  DemoApp app(rows);
  const int status = RunApplication(app);
  display.Stop();
  return status;
}
