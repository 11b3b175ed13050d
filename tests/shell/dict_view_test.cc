// The dictionary view in a headless run of the whole program: suggestions while typing, choosing a
// row, the page modes, the counters it keeps and the lookup history across a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/dict_cd_view.h"
#include "app/k3dict_app.h"
#include "app/messages.h"
#include "app/settings_records.h"
#include "dict/lookup_history.h"
#include "dict/lxd_writer.h"
#include "dict/result_pages.h"
#include "platform/text.h"
#include "tests/shell/scene_points.h"
#include "tests/shell/shell_fixture.h"
#include "ui/dialogs.h"
#include "ui/headless_driver.h"
#include "ui/input.h"
#include "ui/win_api.h"

namespace glossa {
namespace {

namespace fs = std::filesystem;
using testing::ScenePoint;
using testing::ScopedPlatform;
using testing::TempFolder;

std::unique_ptr<Platform> Handset(const std::string& folder) {
  std::string error;
  auto platform = MakeSimulatedPlatform(std::string(GLOSSA_SOURCE_DIR) + "/data/devices/handset.json", folder, &error);
  EXPECT_NE(platform, nullptr) << error;
  return platform;
}

// Twelve words share "app", more than the list shows at once, so that it can scroll. A prefix of
// a part's first headword sorts before every key and finds no block, so each part starts with a
// word that no query of the tests is a prefix of, as a real word list does.
const std::vector<DictRecord> kEnglish = {
    {"a", "art. 一"},
    {"apple", "n. 苹果\\n(复数 apples)"},
    {"applet", "n. 小程序"},
    {"appliance", "n. 器具"},
    {"applicant", "n. 申请人"},
    {"application", "n. 应用\\n申请"},
    {"apply", "v. 申请"},
    {"appoint", "v. 任命"},
    {"appraise", "v. 评价"},
    {"appreciate", "v. 欣赏"},
    {"approach", "v. 接近"},
    {"approve", "v. 批准"},
    {"approximate", "adj. 近似的"},
    {"banana", "n. 香蕉"},
};
const std::vector<DictRecord> kChinese = {
    {"一", "one"},
    {"苹果", "[píng guǒ]\\napple\\nfruit"},
    {"香蕉", "banana"},
};

struct Row {
  std::u16string word;
  std::u16string gloss;
  bool operator==(const Row&) const = default;
};
void PrintTo(const Row& row, std::ostream* out) { *out << Utf16ToUtf8(row.word) << " / " << Utf16ToUtf8(row.gloss); }

class DictViewTest : public ::testing::Test {
 protected:
  // Where the display shows the tab button of `tab` (1..5) and a row of the suggestion list.
  ScenePoint TabPoint(int tab) { return testing::CentreOf(driver_.Scene(), "cToolBar", kIdTabDict + tab - 1); }
  ScenePoint RowPoint(int row) {
    return testing::RowCentre(driver_.Scene(), "cDictCdView", cDictCdView::kIdSuggestionList, row);
  }
  void TapTab(int tab) { testing::Tap(driver_, TabPoint(tab)); }
  void TapRow(int row) { testing::Tap(driver_, RowPoint(row)); }

  void SetUp() override {
    ui::SetDialogResponder([](const ui::DialogRequest&) { return 1; });
    TheUsageStats() = UsageStats{};
    TheAppConfig() = AppConfig{};
    SuggestionsFound() = 0;
    Install(folder_.path());
  }
  void TearDown() override {
    app_.reset();
    platform_.reset();
    ui::SetDialogResponder(nullptr);
  }

  cDictCdView& Start() {
    app_ = std::make_unique<CK3DictApp>();
    EXPECT_EQ(app_->Init(), 1);
    return app_->main_window().dict_view();
  }
  // The program folder as an installation leaves it, made the current one.
  void Install(const std::string& folder) {
    LxdWriteError error;
    ASSERT_TRUE(WriteLxdFile(folder + "lxdict.lxd", kEnglish, kChinese, {}, &error)) << error.message;
    for (const char* page : {"template.htm", "index.htm"}) {
      fs::copy_file(std::string(GLOSSA_SOURCE_DIR) + "/data/web/" + page, folder + page);
    }
    platform_.reset();
    platform_.emplace(Handset(folder));
  }
  // The program ends and starts again with what it left behind. The first run keeps its claim on
  // its folder for the life of the test process, so the second run is given a copy of the folder.
  void Restart() {
    app_.reset();
    driver_.PumpUntilIdle();
    Install(second_folder_.path());
    fs::copy_file(folder_.path() + hist::kFileName, second_folder_.path() + hist::kFileName);
  }

  std::vector<Row> Rows(cDictCdView& view) {
    std::vector<Row> rows;
    for (const ui::ListItemEx& item : view.suggestion_list().Items()) rows.push_back({item.text, item.second_line});
    return rows;
  }
  // Which host shows, by page mode; -1 when none does.
  static int ShownHost(cDictCdView& view) {
    int shown = -1;
    for (int mode : {cDictCdView::kStartPage, cDictCdView::kResultPage, cDictCdView::kNotFoundPage}) {
      if (view.page_host(mode).IsVisible()) {
        EXPECT_EQ(shown, -1) << "two pages shown";
        shown = mode;
      }
    }
    return shown;
  }
  static std::string ResultHtml(cDictCdView& view) { return view.page_host(cDictCdView::kResultPage).browser().html(); }
  void TapCentre(const ui::UiWin& control) {
    testing::Tap(driver_, testing::CentreOfKey(driver_.Scene(), control.key()));
  }

  TempFolder folder_;
  TempFolder second_folder_;
  ui::HeadlessDriver driver_;
  std::optional<ScopedPlatform> platform_;
  std::unique_ptr<CK3DictApp> app_;
};

TEST_F(DictViewTest, StartsOnTheStartPageWithTheNetworkStillStarting) {
  cDictCdView& view = Start();
  EXPECT_EQ(view.page_mode(), cDictCdView::kStartPage);
  EXPECT_EQ(ShownHost(view), cDictCdView::kStartPage);
  EXPECT_EQ(view.page_host(cDictCdView::kStartPage).browser().address(), "index.htm");
  EXPECT_NE(view.page_host(cDictCdView::kNotFoundPage).browser().html().find("本地词库无法找到"), std::string::npos);
  EXPECT_FALSE(view.suggestion_list().IsVisible());
  EXPECT_EQ(view.GetWindowText(), u"Vexil词典");
  EXPECT_EQ(view.input().GetTip(), u"请输入单词或短语");
  EXPECT_EQ(view.status_text(), u"初始化网络...");
  EXPECT_EQ(TheUsageStats().IndexDisplay, 1u);
  EXPECT_TRUE(view.add_button().IsVisible());
  EXPECT_FALSE(view.remove_button().IsVisible());

  ui::PostMessage(app_->main_window().m_hWnd, WM_NET_STATE, 1);
  driver_.PumpUntilIdle();
  EXPECT_EQ(view.status_text(), u"");
}

// Damaged files in the program folder must not stop the start: the start page name is read within
// its field even without a terminator, and a template that is a folder is taken as missing. The
// temporary file of a save cut short by a kill is cleared away.
TEST_F(DictViewTest, StartsDespiteAnUnterminatedStartPageNameAndAFolderAsTemplate) {
  const std::string leftover = folder_.path() + "stat.tmp.999999999.0";  // above any process id
  std::ofstream(leftover) << "half a record";
  AppConfig config;
  std::fill(std::begin(config.portalPage), std::end(config.portalPage), u'p');
  ASSERT_TRUE(WriteAppConfig(config));
  fs::remove(folder_.path() + "template.htm");
  fs::create_directory(folder_.path() + "template.htm");
  std::ostringstream messages;
  std::streambuf* const saved = std::cerr.rdbuf(messages.rdbuf());
  cDictCdView& view = Start();
  std::cerr.rdbuf(saved);
  EXPECT_EQ(view.page_host(cDictCdView::kStartPage).browser().address(), std::string(32, 'p'));
  EXPECT_EQ(SharedResultPages().page_template, "");
  EXPECT_NE(messages.str().find("template.htm: not a regular file"), std::string::npos) << messages.str();
  EXPECT_FALSE(fs::exists(leftover));
}

TEST_F(DictViewTest, TypingListsTheMatchingWordsWithTheirGlossesOrShowsTheNotFoundPage) {
  const struct {
    std::u16string typed;
    std::vector<Row> rows;  // empty: the not-found page
    DictKind kind;
  } cases[] = {
      {u"Apply  ", {{u"apply", u"v. 申请"}}, kDictEnglish},
      {u"applic", {{u"applicant", u"n. 申请人"}, {u"application", u"n. 应用"}}, kDictEnglish},
      {u"苹", {{u"苹果", u"apple"}}, kDictChinese},
      {u"zebra", {}, kDictEnglish},
      {u"appr",
       {{u"appraise", u"v. 评价"},
        {u"appreciate", u"v. 欣赏"},
        {u"approach", u"v. 接近"},
        {u"approve", u"v. 批准"},
        {u"approximate", u"adj. 近似的"}},
       kDictEnglish},
  };
  cDictCdView& view = Start();
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.typed));
    driver_.Type(view.input(), c.typed);
    EXPECT_EQ(view.query_kind(), c.kind);
    if (!c.rows.empty()) {
      EXPECT_EQ(Rows(view), c.rows);
      EXPECT_TRUE(view.suggestion_list().IsVisible());
      EXPECT_EQ(view.suggestion_list().GetSelectedIndex(), 0);
      EXPECT_EQ(view.suggestion_list().GetTopPos(), 0);
      EXPECT_EQ(ShownHost(view), -1);
      for (const ui::UiWin* covered :
           std::initializer_list<const ui::UiWin*>{&view.status_line(), &view.back_button(), &view.forward_button(),
                                                   &view.add_button(), &view.remove_button()}) {
        EXPECT_FALSE(covered->IsVisible());
      }
      EXPECT_EQ(SuggestionsFound(), 1);
    } else {
      // The rows of the build before stay in the hidden list.
      EXPECT_FALSE(view.suggestion_list().IsVisible());
      EXPECT_EQ(view.page_mode(), cDictCdView::kNotFoundPage);
      EXPECT_EQ(ShownHost(view), cDictCdView::kNotFoundPage);
      EXPECT_TRUE(view.status_line().IsVisible());
      EXPECT_EQ(SuggestionsFound(), 0);
    }
  }
  // A query that cannot be searched empties the list.
  driver_.Type(view.input(), u"1app");
  EXPECT_EQ(view.query_kind(), kDictNone);
  EXPECT_TRUE(Rows(view).empty());
}

TEST_F(DictViewTest, AnotherRowIsChosenOnlyByASecondTapButTheFirstRowAtOnce) {
  cDictCdView& view = Start();
  driver_.Type(view.input(), u"applic");
  TapRow(1);
  EXPECT_EQ(view.suggestion_list().GetSelectedIndex(), 1);
  EXPECT_TRUE(view.suggestion_list().IsVisible());
  EXPECT_EQ(view.page_mode(), cDictCdView::kStartPage);
  EXPECT_EQ(view.shown_word(), u"");

  TapRow(1);
  EXPECT_FALSE(view.suggestion_list().IsVisible());
  EXPECT_EQ(view.page_mode(), cDictCdView::kResultPage);
  EXPECT_EQ(ShownHost(view), cDictCdView::kResultPage);
  EXPECT_EQ(view.GetInputText(), u"application");
  EXPECT_EQ(view.shown_word(), u"application");
  EXPECT_NE(ResultHtml(view).find("application"), std::string::npos);
  EXPECT_NE(ResultHtml(view).find("申请"), std::string::npos);  // the second line of the entry
  EXPECT_EQ(TheUsageStats().Suggest, 2u);

  driver_.Type(view.input(), u"appl");
  TapRow(0);
  EXPECT_EQ(view.GetInputText(), u"apple");
  EXPECT_NE(ResultHtml(view).find("苹果"), std::string::npos);
  EXPECT_EQ(TheUsageStats().Suggest, 3u);
}

TEST_F(DictViewTest, ATouchThatScrollsTheListNeitherSelectsNorChooses) {
  cDictCdView& view = Start();
  driver_.Type(view.input(), u"app");
  ASSERT_EQ(view.suggestion_list().GetItemCount(), 12u);
  // Row 0 would be chosen by a tap; dragging from it scrolls instead.
  const ScenePoint first = RowPoint(0);
  driver_.Press(first.x, first.y);
  driver_.Move(first.x, first.y - 30);
  driver_.Move(first.x, first.y - 70);
  driver_.Release(first.x, first.y - 70);
  EXPECT_TRUE(view.suggestion_list().IsVisible());
  EXPECT_EQ(view.suggestion_list().GetSelectedIndex(), -1);
  EXPECT_EQ(view.suggestion_list().GetTopPos(), 70);
  EXPECT_EQ(view.page_mode(), cDictCdView::kStartPage);
  EXPECT_EQ(view.GetInputText(), u"app");
  EXPECT_EQ(TheUsageStats().Suggest, 0u);

  // The list moved by one row: a later tap finds the row now under the finger.
  driver_.Tap(first.x, first.y);
  EXPECT_EQ(view.suggestion_list().GetSelectedIndex(), 1);
  EXPECT_EQ(TheUsageStats().Suggest, 1u);
}

TEST_F(DictViewTest, ClearingTheBoxReturnsToTheStartPage) {
  cDictCdView& view = Start();
  driver_.Type(view.input(), u"applet");
  TapRow(0);
  ASSERT_EQ(view.shown_word(), u"applet");

  // Spaces alone search nothing but leave the box, and the page, as they are.
  driver_.Type(view.input(), u"  ");
  EXPECT_EQ(view.page_mode(), cDictCdView::kResultPage);
  EXPECT_EQ(TheUsageStats().IndexDisplay, 1u);

  driver_.Type(view.input(), u"app");
  TapCentre(view.clear_button());
  EXPECT_EQ(view.GetInputText(), u"");
  EXPECT_EQ(view.shown_word(), u"");
  EXPECT_FALSE(view.suggestion_list().IsVisible());
  EXPECT_EQ(view.page_mode(), cDictCdView::kStartPage);
  EXPECT_EQ(ShownHost(view), cDictCdView::kStartPage);
  EXPECT_TRUE(view.back_button().IsVisible());
  EXPECT_EQ(TheUsageStats().IndexDisplay, 2u);

  driver_.Type(view.input(), u"a");
  driver_.Type(view.input(), u"");
  EXPECT_EQ(TheUsageStats().IndexDisplay, 3u);
}

TEST_F(DictViewTest, TheSearchButtonNeedsAWord) {
  cDictCdView& view = Start();
  TapCentre(view.search_button());
  EXPECT_EQ(view.page_mode(), cDictCdView::kStartPage);
  EXPECT_EQ(view.shown_word(), u"");

  driver_.Type(view.input(), u"app");
  TapCentre(view.search_button());
  EXPECT_EQ(view.page_mode(), cDictCdView::kResultPage);
  EXPECT_EQ(view.shown_word(), u"app");
  EXPECT_FALSE(view.suggestion_list().IsVisible());
  EXPECT_EQ(view.suggestion_list().GetItemCount(), 0u);
  EXPECT_EQ(ShownHost(view), cDictCdView::kResultPage);
}

TEST_F(DictViewTest, LeavingTheTabAndComingBackShowsThePageOfTheModeNotTheList) {
  cDictCdView& view = Start();
  driver_.Type(view.input(), u"app");
  ui::DeliverFocus(view.input().key(), true);
  TapTab(3);
  EXPECT_FALSE(view.IsVisible());
  EXPECT_FALSE(view.input().HasFocus());  // the keyboard closes with the view
  TapTab(1);
  EXPECT_FALSE(view.suggestion_list().IsVisible());
  EXPECT_EQ(ShownHost(view), cDictCdView::kStartPage);
  EXPECT_TRUE(view.status_line().IsVisible());
  EXPECT_EQ(view.GetInputText(), u"app");

  driver_.Type(view.input(), u"appoint");
  TapRow(0);
  driver_.Type(view.input(), u"appr");  // the list is open over the entry
  TapTab(3);
  TapTab(1);
  EXPECT_FALSE(view.suggestion_list().IsVisible());
  EXPECT_EQ(ShownHost(view), cDictCdView::kResultPage);
  EXPECT_EQ(view.shown_word(), u"appoint");
  EXPECT_NE(ResultHtml(view).find("任命"), std::string::npos);
}

TEST_F(DictViewTest, ALookupIsCountedWhenTheFirstCharacterChanges) {
  const struct {
    std::u16string typed;
    uint32_t lookups;
  } steps[] = {
      {u"a", 1},  {u"ap", 1},  {u"apple", 1}, {u"", 1},  {u"a", 2},  {u"A", 3},
      {u" A", 3}, {u"   ", 3}, {u"b", 4},     {u"1", 5}, {u"苹", 6},
  };
  cDictCdView& view = Start();
  for (const auto& s : steps) {
    driver_.Type(view.input(), s.typed);
    EXPECT_EQ(TheUsageStats().UserInput, s.lookups) << Utf16ToUtf8(s.typed);
    EXPECT_EQ(TheUsageStats().localLookupsShown, static_cast<int32_t>(s.lookups));
  }
}

TEST_F(DictViewTest, AWordLinkOfTheEntryShowsThatWordsEntryWithTheWordInTheBox) {
  cDictCdView& view = Start();
  driver_.Type(view.input(), u"苹果");
  TapRow(0);
  ASSERT_EQ(view.shown_word(), u"苹果");
  ASSERT_NE(ResultHtml(view).find("app:link:apple"), std::string::npos);
  const uint32_t frame = view.page_host(cDictCdView::kResultPage).browser().key();

  // The link's text is looked up as typed text would be, capitals and all.
  ui::DeliverLink(frame, u"app:link:Apple");
  driver_.PumpUntilIdle();
  EXPECT_EQ(view.GetInputText(), u"apple");
  EXPECT_EQ(view.shown_word(), u"apple");
  EXPECT_EQ(view.page_mode(), cDictCdView::kResultPage);
  EXPECT_EQ(ShownHost(view), cDictCdView::kResultPage);
  EXPECT_NE(ResultHtml(view).find("(复数 apples)"), std::string::npos);
  EXPECT_FALSE(view.suggestion_list().IsVisible());  // the box changed without a rebuild
  EXPECT_TRUE(view.status_line().IsVisible());

  // A word the local dictionary lacks is kept for the online search; locally it is not found.
  ui::DeliverLink(frame, u"app:link:fruit");
  driver_.PumpUntilIdle();
  EXPECT_EQ(view.GetInputText(), u"fruit");
  EXPECT_EQ(view.shown_word(), u"fruit");
  EXPECT_EQ(ShownHost(view), cDictCdView::kNotFoundPage);

  // The links that need the online service leave the view as it is until it exists.
  SendLink(view.m_hWnd, kLinkWord, u"apple");
  for (const char16_t* address : {u"app:cx:LX_search", u"app:lj:more_sentence", u"app:fy:LX_speech"}) {
    ui::DeliverLink(view.page_host(cDictCdView::kResultPage).browser().key(), address);
  }
  driver_.PumpUntilIdle();
  EXPECT_EQ(view.shown_word(), u"apple");
  EXPECT_EQ(ShownHost(view), cDictCdView::kResultPage);
  EXPECT_EQ(TheUsageStats().UserInput, 1u);  // links are not typing
}

TEST_F(DictViewTest, HistoryStepsReachThePagesOfTheRunBefore) {
  {
    cDictCdView& view = Start();
    EXPECT_FALSE(view.back_button().IsEnable());
    for (const char* word : {"pear", "plum"}) {
      SharedResultPages().current_phrase = word;
      SharedResultPages().page = std::string("<p>page of ") + word + "</p>";
      ui::SendMessage(view.m_hWnd, WM_PAGE_FOUND);
    }
    EXPECT_TRUE(view.back_button().IsEnable());
    EXPECT_FALSE(view.forward_button().IsEnable());
    Restart();
  }
  cDictCdView& view = Start();
  ASSERT_EQ(view.history().records().size(), 2u);
  const struct {
    const ui::UiButton_Image* button;
    std::u16string word;
    bool back_enabled;
    bool forward_enabled;
  } steps[] = {
      {&view.back_button(), u"plum", true, false},
      {&view.back_button(), u"pear", false, true},
      {&view.forward_button(), u"plum", true, false},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(Utf16ToUtf8(s.word));
    TapCentre(*s.button);
    EXPECT_EQ(view.GetInputText(), s.word);
    EXPECT_EQ(view.shown_word(), s.word);
    EXPECT_EQ(ShownHost(view), cDictCdView::kResultPage);
    EXPECT_NE(ResultHtml(view).find("page of " + Utf16ToUtf8(s.word)), std::string::npos);
    EXPECT_EQ(SharedResultPages().current_phrase, Utf16ToUtf8(s.word));
    EXPECT_EQ(view.back_button().IsEnable(), s.back_enabled);
    EXPECT_EQ(view.forward_button().IsEnable(), s.forward_enabled);
  }
}

}  // namespace
}  // namespace glossa
