// BrowserHost without a display: link dispatch, web-link confirmation, online page arrival, phonetic
// images, frame links and the glide after a flick.
#include "app/browser_host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/messages.h"
#include "dict/result_pages.h"
#include "platform/program_folder.h"
#include "ui/dialogs.h"
#include "ui/headless_driver.h"
#include "ui/input.h"
#include "ui/win_api.h"

namespace glossa {
namespace {

// The view that owns the host: records what the host tells it.
class RecordingView : public ui::CMzWndEx {
 public:
  // One WM_LINK as decoded from its message parameters: the link kind and the text after the
  // marker.
  struct Link {
    int kind;
    std::u16string text;
  };
  std::vector<Link> links;
  // Holds only the three page messages, so each test can compare the exact order in which they
  // arrived.
  std::vector<UINT> page_messages;  // WM_PAGE_SHOWN, WM_PAGE_FOUND, WM_PAGE_NOT_FOUND in arrival order

  // Records first, then hands every message to the base class so that the view's default handling
  // still runs.
  LRESULT MzDefWndProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_LINK) {
      const LinkMessage link = DecodeLink(wParam, lParam);
      links.push_back({link.kind, std::u16string(link.text)});
    }
    if (message == WM_PAGE_SHOWN || message == WM_PAGE_FOUND || message == WM_PAGE_NOT_FOUND) {
      page_messages.push_back(message);
    }
    return CMzWndEx::MzDefWndProc(message, wParam, lParam);
  }
};

// Members are built in declaration order, so driver_ exists before the view and the host and is
// destroyed after them.
class BrowserHostTest : public ::testing::Test {
 protected:
  // The view is created before the host because the host's parent is view_.m_hWnd. The program
  // folder is saved here and restored in TearDown.
  void SetUp() override {
    folder_ = ProgramFolder();
    SetProgramFolder("/opt/glossa-test/");
    ASSERT_TRUE(view_.Create(0, 0, 480, 720));
    view_.Show(true);
    // The host lies 100 px below the view's top, which the touch coordinates in the pan and flick
    // tests depend on.
    ASSERT_TRUE(host_.CreateChildWindow(0, 100, 480, 500, view_.m_hWnd));
    host_.Show(true);
    ui::ClearDialogHistory();
    // Dialogs answer with answer_ and external URLs go into opened_, so nothing is shown and
    // nothing is launched.
    ui::SetDialogResponder([this](const ui::DialogRequest&) { return answer_; });
    ui::SetExternalUrlOpener([this](const std::string& url) { opened_.push_back(url); });
  }
  void TearDown() override {
    ui::SetExternalUrlOpener(nullptr);
    ui::SetDialogResponder(nullptr);
    SetProgramFolder(folder_);
  }

  std::string folder_;
  ui::HeadlessDriver driver_;
  RecordingView view_;
  BrowserHost host_;
  int answer_ = 1;
  std::vector<std::string> opened_;
};

// Markers are searched for anywhere in the address, table rows in order:
// "app:link:app:cx:LX_search" gives an online search, because the cx row comes before the link
// row. The text is whatever follows the marker found.
TEST_F(BrowserHostTest, AppLinksGoToTheViewByTheFirstMarkerInTableOrder) {
  struct Case {
    std::u16string url;
    int kind;
    std::u16string text;
  };
  const Case cases[] = {
      {u"app:cx:LX_search&w=bank", kLinkOnlineSearch, u"LX_search&w=bank"},
      {u"app:lj:more_sentence&p=2", kLinkMoreSentences, u"more_sentence&p=2"},
      {u"app:link:bank", kLinkWord, u"bank"},
      {u"app:fy:LX_speech=k1", kLinkSpeech, u"LX_speech=k1"},
      {u"app:bk:北京", kLinkEncyclopedia, u"北京"},
      {u"app:wb:river", kLinkReviewWord, u"river"},
      // Substring search anywhere, earlier table rows first, web links last.
      {u"about:blank#app:link:w", kLinkWord, u"w"},
      {u"app:link:app:cx:LX_search", kLinkOnlineSearch, u"LX_search"},
      {u"app:wb:http://x.example/", kLinkReviewWord, u"http://x.example/"},
      {u"http://x.example/?q=app:bk:y", kLinkEncyclopedia, u"y"},
  };
  for (const Case& c : cases) {
    view_.links.clear();
    EXPECT_TRUE(host_.DispatchLink(c.url));
    ASSERT_EQ(view_.links.size(), 1u);
    EXPECT_EQ(view_.links[0].kind, c.kind);
    EXPECT_EQ(view_.links[0].text, c.text);
  }
  EXPECT_TRUE(opened_.empty());
  EXPECT_TRUE(ui::DialogHistory().empty());
}

// Each of these returns false, which leaves the navigation to the browser. None of them reaches
// the view.
TEST_F(BrowserHostTest, AddressesWithoutMarkersNavigateAndMarkersAreCaseSensitive) {
  for (const char16_t* url : {u"index_bk.htm", u"APP:LINK:x", u"https://x.example/", u""}) {
    EXPECT_FALSE(host_.DispatchLink(url));
  }
  EXPECT_TRUE(view_.links.empty());
}

TEST_F(BrowserHostTest, WebLinksAskFirstAndOpenOnlyOnATapAndAYes) {
  struct Case {
    int tap;
    int answer;
    size_t questions;
    bool opened;
  };
  // The fields are tap, answer, questions and opened. A tap with answer 1 asks once and opens;
  // answer 2 asks and opens nothing; with no tap nothing is asked.
  const Case cases[] = {{1, 1, 1, true}, {1, 2, 1, false}, {0, 1, 0, false}};
  for (const Case& c : cases) {
    ui::ClearDialogHistory();
    opened_.clear();
    host_.tap = c.tap;
    answer_ = c.answer;
    // The "go:" prefix is removed before opening, as the expected opened URL shows.
    EXPECT_TRUE(host_.DispatchLink(u"go:http://www.example.org/a?b=c"));
    ASSERT_EQ(ui::DialogHistory().size(), c.questions);
    if (c.questions > 0) {
      EXPECT_EQ(ui::DialogHistory()[0].text, kExternalLinkQuestion);
      EXPECT_EQ(ui::DialogHistory()[0].owner, view_.m_hWnd);
    }
    EXPECT_EQ(opened_,
              c.opened ? std::vector<std::string>{"http://www.example.org/a?b=c"} : std::vector<std::string>{});
  }
  EXPECT_TRUE(view_.links.empty());
  EXPECT_FALSE(ui::IsWaitDialogShown());
}

TEST_F(BrowserHostTest, APanClearsTheTapFlagSoAWebLinkIsDroppedWithoutAQuestion) {
  // The host sits at y = 100 on the screen.
  driver_.Press(50, 150);
  // A press inside the host (y 150, 50 px below its top) sets the tap flag and starts a drag.
  EXPECT_EQ(host_.tap, 1);
  EXPECT_TRUE(host_.dragging());
  // Moving 70 px turns the touch into a pan, which clears tap. A web link that arrives afterwards
  // is dropped.
  driver_.Move(50, 220);
  EXPECT_EQ(host_.tap, 0);
  driver_.Release(50, 220);
  EXPECT_FALSE(host_.dragging());
  EXPECT_TRUE(host_.DispatchLink(u"http://www.example.org/"));
  EXPECT_TRUE(ui::DialogHistory().empty());
  EXPECT_TRUE(opened_.empty());
}

TEST_F(BrowserHostTest, OnlinePagesReportFoundOrNotFoundByTheirBodyAndKind) {
  struct Case {
    std::string page;
    LPARAM encyclopedia;
    UINT expected;
  };
  // A not-found verdict needs the sentence right at the start of the body. The encyclopedia
  // sentence counts only when the page is of the encyclopedia kind. A leading space, a truncated
  // sentence or a missing body each count as found.
  const Case cases[] = {
      {"<html><body>无法找到您查找的词条。</body></html>", 1, WM_PAGE_NOT_FOUND},
      {"<html><body>无法找到您查找的词条。</body></html>", 0, WM_PAGE_FOUND},
      {"<body>无法找到您查找的单词或短语</body>", 0, WM_PAGE_NOT_FOUND},
      {"<body> 无法找到您查找的单词或短语</body>", 0, WM_PAGE_FOUND},
      {"<body>无法找到", 0, WM_PAGE_FOUND},              // shorter than the sentence
      {"无法找到您查找的单词或短语", 0, WM_PAGE_FOUND},  // no body
  };
  // Sent by a view (the page borrowed) or posted by a worker (the page handed over).
  for (const bool posted : {false, true}) {
    for (const Case& c : cases) {
      view_.page_messages.clear();
      if (posted) {
        // A posted page is handed to the host, while a sent page is only borrowed for the call.
        // Both paths must give the same messages.
        ASSERT_TRUE(PostResultPage(host_.m_hWnd, c.page, c.encyclopedia != 0));
      } else {
        SendResultPage(host_.m_hWnd, c.page, c.encyclopedia != 0);
      }
      // The verdict arrives first, and WM_PAGE_SHOWN is posted after it, which is why the loop is
      // pumped before the order is checked.
      driver_.PumpUntilIdle();  // the posted WM_PAGE_SHOWN
      EXPECT_EQ(view_.page_messages, (std::vector<UINT>{c.expected, WM_PAGE_SHOWN})) << c.page;
      EXPECT_EQ(host_.browser().source(), ui::UiBrowser::Source::kHtml);
      EXPECT_EQ(host_.browser().html(), c.page);
    }
  }
}

// BeginDocument starts a document with a new version. Written HTML has the content of a yinbiao
// span replaced by an image tag, and the later UTF-8 write appends after the earlier one.
TEST_F(BrowserHostTest, WrittenHtmlGetsPhoneticImagesAndEachDocumentANewVersion) {
  host_.BeginDocument();
  const uint64_t begun = host_.browser().version();
  host_.WriteHtml(u"<p><span class=\"yinbiao\">a</span></p>");
  EXPECT_GT(host_.browser().version(), begun);
  EXPECT_NE(host_.browser().html().find("<img src=\"img\\fonts\\97.jpg\" />"), std::string::npos);
  EXPECT_EQ(host_.browser().html().find(">a<"), std::string::npos);
  host_.WriteUtf8Html("<p>more</p>");
  EXPECT_NE(host_.browser().html().find("</p><p>more</p>"), std::string::npos);

  // WM_SHOW_PENDING_PAGE shows the shared pending page and empties it, so a second request finds
  // nothing and leaves the page shown.
  SharedResultPages().pending_page = "<body>pending</body>";
  ui::SendMessage(host_.m_hWnd, WM_SHOW_PENDING_PAGE);
  EXPECT_EQ(host_.browser().html(), "<body>pending</body>");
  EXPECT_TRUE(SharedResultPages().pending_page.empty());
  ui::SendMessage(host_.m_hWnd, WM_SHOW_PENDING_PAGE);  // nothing waiting: the page stays
  EXPECT_EQ(host_.browser().html(), "<body>pending</body>");
}

// Only files under the program folder set in SetUp are shown; the address is kept relative to that
// folder. Web addresses are shown as URLs.
TEST_F(BrowserHostTest, NavigateShowsProgramFilesAndKeepsWebAddressesOnly) {
  EXPECT_TRUE(host_.Navigate(u"/opt/glossa-test/index.htm"));
  EXPECT_EQ(host_.browser().source(), ui::UiBrowser::Source::kFile);
  EXPECT_EQ(host_.browser().address(), "index.htm");
  const uint64_t shown = host_.browser().version();
  // Each refusal returns false and leaves the browser's version where it was, which the check
  // after the loop proves.
  for (const char16_t* refused : {u"", u"/etc/passwd", u"/opt/glossa-test/../secret.htm", u"file:///etc/passwd"}) {
    EXPECT_FALSE(host_.Navigate(refused));
  }
  EXPECT_EQ(host_.browser().version(), shown);
  EXPECT_TRUE(host_.Navigate(u"https://www.example.org/"));
  EXPECT_EQ(host_.browser().source(), ui::UiBrowser::Source::kUrl);
}

TEST_F(BrowserHostTest, FrameLinksDispatchOrFollowOnlyRelativeProgramFiles) {
  ASSERT_TRUE(host_.Navigate(u"/opt/glossa-test/web/index.htm"));
  // Links are delivered to a frame through the browser key, as a click would deliver them.
  const uint32_t key = host_.browser().key();
  ui::DeliverLink(key, u"app:link:river");
  ASSERT_EQ(view_.links.size(), 1u);
  EXPECT_EQ(view_.links[0].text, u"river");
  EXPECT_EQ(host_.browser().address(), "web/index.htm");

  struct Case {
    const char16_t* href;
    const char* shown;
  };
  // Relative links are resolved against the folder of the current page, so "../img\\a.htm" from
  // web/ becomes img/a.htm with its backslash turned into a slash, and a fragment is dropped.
  // Script, absolute and escaping links, and web addresses, leave the page as it is.
  const Case cases[] = {
      {u"javascript:alert(1)", "web/index.htm"}, {u"../../etc/passwd", "web/index.htm"},
      {u"/etc/passwd", "web/index.htm"},         {u"https://x.example/", "web/index.htm"},
      {u"index_bk.htm#top", "web/index_bk.htm"}, {u"../img\\a.htm", "img/a.htm"},
  };
  for (const Case& c : cases) {
    ui::DeliverLink(key, c.href);
    EXPECT_EQ(host_.browser().address(), c.shown);
  }
  // A hidden host's frame cannot have been clicked.
  host_.Show(false);
  // The link count stays at one: a hidden host ignores frame links.
  ui::DeliverLink(key, u"app:link:hidden");
  EXPECT_EQ(view_.links.size(), 1u);
}

TEST_F(BrowserHostTest, AFlickGlidesInShrinkingStepsAndTheTimerStops) {
  struct Case {
    LPARAM delta;
    std::vector<int> steps;
  };
  std::vector<int> down, up;
  // Expected glide for a delta of 100: 190, 170, and so on down to 10, each 50 ms tick 20 less
  // than the one before.
  for (int s = 190; s >= 10; s -= 20) down.push_back(s);
  // For a delta of -350 the steps run from -390 up to -10. A delta of 5 produces no glide at all.
  for (int s = -390; s <= -10; s += 20) up.push_back(s);
  const Case cases[] = {{100, down}, {-350, up}, {5, {}}};
  for (const Case& c : cases) {
    host_.BeginDocument();  // scroll sum back to 0
    ui::PostMessage(host_.m_hWnd, WM_DRAG_SCROLL, 0, c.delta);
    driver_.PumpUntilIdle();
    std::vector<int> steps;
    int64_t before = host_.browser().scroll_total();
    // The glides need at most 20 ticks, so 25 ticks of 50 ms also show that the timer stops and
    // adds no further steps.
    for (int tick = 0; tick < 25; ++tick) {
      driver_.Advance(50);
      const int64_t now = host_.browser().scroll_total();
      if (now != before) steps.push_back(static_cast<int>(now - before));
      before = now;
    }
    EXPECT_EQ(steps, c.steps) << c.delta;
  }
}

TEST_F(BrowserHostTest, AFastReleaseAfterAPanGlidesOnWithTheLastDelta) {
  host_.BeginDocument();
  driver_.Press(50, 400);
  driver_.Move(50, 330);
  driver_.Move(50, 300);  // the latest step moved the finger up by 30
  // Presses at y 400, then moves to 330 and 300: 70 + 30 = 100.
  EXPECT_EQ(host_.browser().scroll_total(), 100);
  driver_.Release(50, 300);
  driver_.Advance(50);
  // The release right after the last move continues the glide: one 50 ms tick adds 50 to the
  // scroll, which is now 150.
  EXPECT_EQ(host_.browser().scroll_total(), 150);  // the first glide step: int(20 + 30)

  // A finger down stops the glide, and a release long after the last move is no flick.
  host_.BeginDocument();
  driver_.Press(50, 400);
  driver_.Move(50, 300);
  // 500 ms pass between the last move and the release, so the release is no flick and the scroll
  // stays at 100.
  driver_.Advance(500);
  driver_.Release(50, 300);
  driver_.Advance(500);
  EXPECT_EQ(host_.browser().scroll_total(), 100);
}

}  // namespace
}  // namespace glossa
