// The display's scene messages: a whole scene for a new page, then only what changed, by key.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/ui/scene_model.h"
#include "ui/scene.h"

namespace glossa::ui {
namespace {

using nlohmann::json;

// Key and id are both `key`, and every other field is fixed, so two controls differ only in what a
// case changes: Control(10, "A") and Control(10, "a") differ in text alone.
json Control(int key, const std::string& text, int y = 0) {
  return {{"key", key},   {"kind", "button"}, {"id", key},       {"rect", {0, y, 10, 10}},
          {"text", text}, {"enabled", true},  {"pressed", false}};
}

// Lists as vectors: a one-element braced list would make a json of its element, not an array.
json Window(int handle, std::vector<json> controls, std::vector<json> children = {}) {
  // The class comes from the handle (handle 3 gives "W3"), so windows differ only in their
  // controls and children.
  return {{"handle", handle},
          {"class", "W" + std::to_string(handle)},
          {"title", ""},
          {"rect", {0, 0, 480, 720}},
          {"modal", false},
          {"controls", json(controls)},
          {"children", json(children)}};
}

// The height defaults to 720; only the "work area" case passes 640, so no other case touches
// work_area.
json Scene(uint64_t version, std::vector<json> windows, int height = 720) {
  return {{"version", version}, {"work_area", {{"width", 480}, {"height", height}}}, {"windows", json(windows)}};
}

// A main window (1) with a dialog child (2), and a popup (3) above it.
json Base() {
  // Version 1 here; every case's scene is version 2, which the loop checks in each patch.
  return Scene(1, {Window(1, {Control(10, "a"), Control(11, "b")}, {Window(2, {Control(20, "ok")})}),
                   Window(3, {Control(30, "menu")})});
}

// Each case diffs Base against one changed scene, checks which parts and keys the patch carries,
// then checks that a page model rebuilds the changed scene from it.
TEST(SceneDiffTest, APatchHoldsOnlyWhatChangedAndRebuildsTheNewScene) {
  struct Case {
    const char* what;
    json after;
    std::vector<std::string> parts;     // top-level fields of the patch besides type and version
    std::vector<std::string> windows;   // handles sent
    std::vector<std::string> controls;  // keys sent
    std::vector<uint64_t> removed_windows;
    std::vector<uint64_t> removed_controls;
  };
  // The cases expect a change inside a control to send only that control, while adding, removing
  // or reordering controls resends their window, which lists control keys. Hiding a child resends
  // its parent and removes the child with its controls. Hiding or restacking top-level windows
  // changes "tops".
  const Case cases[] = {
      {"text of one control",
       Scene(2, {Window(1, {Control(10, "A"), Control(11, "b")}, {Window(2, {Control(20, "ok")})}),
                 Window(3, {Control(30, "menu")})}),
       {"controls"},
       {},
       {"10"},
       {},
       {}},
      {"control added",
       Scene(2, {Window(1, {Control(10, "a"), Control(11, "b"), Control(12, "c")}, {Window(2, {Control(20, "ok")})}),
                 Window(3, {Control(30, "menu")})}),
       {"windows", "controls"},
       {"1"},
       {"12"},
       {},
       {}},
      {"control removed",
       Scene(2, {Window(1, {Control(11, "b")}, {Window(2, {Control(20, "ok")})}), Window(3, {Control(30, "menu")})}),
       {"windows", "removed_controls"},
       {"1"},
       {},
       {},
       {10}},
      {"controls reordered",
       Scene(2, {Window(1, {Control(11, "b"), Control(10, "a")}, {Window(2, {Control(20, "ok")})}),
                 Window(3, {Control(30, "menu")})}),
       {"windows"},
       {"1"},
       {},
       {},
       {}},
      {"child window hidden",
       Scene(2, {Window(1, {Control(10, "a"), Control(11, "b")}), Window(3, {Control(30, "menu")})}),
       {"windows", "removed_windows", "removed_controls"},
       {"1"},
       {},
       {2},
       {20}},
      {"popup hidden",
       Scene(2, {Window(1, {Control(10, "a"), Control(11, "b")}, {Window(2, {Control(20, "ok")})})}),
       {"tops", "removed_windows", "removed_controls"},
       {},
       {},
       {3},
       {30}},
      {"windows restacked",
       Scene(2, {Window(3, {Control(30, "menu")}),
                 Window(1, {Control(10, "a"), Control(11, "b")}, {Window(2, {Control(20, "ok")})})}),
       {"tops"},
       {},
       {},
       {},
       {}},
      {"work area",
       Scene(2,
             {Window(1, {Control(10, "a"), Control(11, "b")}, {Window(2, {Control(20, "ok")})}),
              Window(3, {Control(30, "menu")})},
             640),
       {"work_area"},
       {},
       {},
       {},
       {}},
  };
  // Split once: every case diffs from the same Base.
  const ScenePieces before = SplitScene(Base());
  for (const Case& c : cases) {
    const ScenePieces after = SplitScene(c.after);
    const auto text = ScenePatch(before, after);
    ASSERT_TRUE(text) << c.what;
    const json patch = json::parse(*text);
    EXPECT_EQ(patch["type"], "patch") << c.what;
    EXPECT_EQ(patch["version"], 2) << c.what;
    // The patch's other field names, sorted on both sides so the order a case lists them in does
    // not matter.
    std::vector<std::string> parts;
    for (const auto& [name, value] : patch.items()) {
      if (name != "type" && name != "version") parts.push_back(name);
    }
    std::sort(parts.begin(), parts.end());
    std::vector<std::string> want = c.parts;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(parts, want) << c.what << ": " << *text;
    // An absent part reads as an empty object, so a case expecting {} passes when the field is
    // missing.
    auto keys = [&](const char* name) {
      std::vector<std::string> out;
      const json part = patch.value(name, json::object());
      for (const auto& [key, value] : part.items()) out.push_back(key);
      return out;
    };
    EXPECT_EQ(keys("windows"), c.windows) << c.what;
    EXPECT_EQ(keys("controls"), c.controls) << c.what;
    // Absent removal lists read as empty, matching cases that expect none.
    EXPECT_EQ(patch.value("removed_windows", std::vector<uint64_t>{}), c.removed_windows) << c.what;
    EXPECT_EQ(patch.value("removed_controls", std::vector<uint64_t>{}), c.removed_controls) << c.what;

    // A page that held the old scene draws the new one after the patch; so does one that comes now.
    testing::SceneModel page;
    // The page first gets the whole old scene; matching Base shows the round trip holds before the
    // patch is applied.
    ASSERT_TRUE(page.Apply(json::parse(FullSceneMessage(before))));
    EXPECT_EQ(page.Nested(), Base()) << c.what;
    ASSERT_TRUE(page.Apply(patch));
    EXPECT_EQ(page.Nested(), c.after) << c.what;
    // A page that joins now gets only the new whole scene, which must agree with what the patched
    // page built.
    testing::SceneModel late;
    ASSERT_TRUE(late.Apply(json::parse(FullSceneMessage(after))));
    EXPECT_EQ(late.Nested(), c.after) << c.what;
  }
}

TEST(SceneDiffTest, AnUnchangedSceneSendsNothingAndAShownWindowComesWhole) {
  const ScenePieces base = SplitScene(Base());
  auto same = Base();
  // Only the version differs (5 against 1), and that alone yields no patch.
  same["version"] = 5;
  EXPECT_FALSE(ScenePatch(base, SplitScene(same)));

  // Hidden, then shown again: the window and its controls come back whole.
  const json hidden = Scene(2, {Window(1, {Control(10, "a"), Control(11, "b")}), Window(3, {Control(30, "menu")})});
  // The reverse of hiding: from the scene without window 2 back to Base.
  const auto text = ScenePatch(SplitScene(hidden), base);
  ASSERT_TRUE(text);
  const json patch = json::parse(*text);
  EXPECT_TRUE(patch["windows"].contains("2"));
  EXPECT_TRUE(patch["windows"].contains("1"));  // it names its child again
  // Controls 10, 11 and 30 are unchanged, so only control 20 of the shown window is sent.
  EXPECT_EQ(patch["controls"].size(), 1u);
  EXPECT_TRUE(patch["controls"].contains("20"));
  // Nothing was removed going from the hidden scene to Base.
  EXPECT_FALSE(patch.contains("removed_windows"));
}

}  // namespace
}  // namespace glossa::ui
