// Bytes that one list control of 5,000 rows adds to the scene at each step of a drag: the rows in view
// as the list describes them now, and, for comparison, the same list with every row in it.
#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/text.h"
#include "ui/controls.h"
#include "ui/headless_driver.h"
#include "ui/window.h"
using namespace glossa;
using namespace glossa::ui;
int main() {
  HeadlessDriver driver;
  CMzWnd w;
  w.Create(0, 0, 480, 720);
  w.Show(true);
  UiListEx list;
  list.SetPos(0, 80, 480, 570);
  w.AddUiWin(&list);
  nlohmann::json old_items = nlohmann::json::array();
  for (int i = 0; i < 5000; ++i) {
    ListItemEx item{Utf8ToUtf16("headword" + std::to_string(i)), u"n. 示例释义；例子"};
    old_items.push_back({{"text", Utf16ToUtf8(item.text)}, {"second", Utf16ToUtf8(item.second_line)}});
    list.AddItem(item);
  }
  size_t total = 0, steps = 0, maxb = 0;
  driver.Press(240, 600);
  for (int y = 590; y > 100; y -= 10) {
    driver.Move(240, y);
    auto c = FindControl(driver.Scene(), [&](const nlohmann::json& j) { return j["key"] == list.key(); });
    size_t b = c.dump().size();
    total += b;
    ++steps;
    maxb = std::max(maxb, b);
  }
  driver.Release(240, 100);
  auto c = FindControl(driver.Scene(), [&](const nlohmann::json& j) { return j["key"] == list.key(); });
  c.erase("rows");
  c.erase("first");
  c.erase("count");
  c.erase("total_height");
  c["items"] = old_items;
  c["item_height"] = 70;
  std::printf("rows in view per step: mean %zu bytes, max %zu bytes over %zu steps; every row: %zu bytes\n",
              total / steps, maxb, steps, c.dump().size());
}
