// BrowserHost: result pages in a browser control, link dispatch, online page arrival and gesture scrolling.
#include "app/browser_host.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/messages.h"
#include "app/wait.h"
#include "dict/entry_render.h"
#include "dict/result_pages.h"
#include "platform/platform.h"
#include "platform/program_folder.h"
#include "platform/text.h"
#include "ui/dialogs.h"
#include "ui/message_loop.h"
#include "ui/win_api.h"

namespace glossa {
namespace {

constexpr UINT WM_SIZE = 0x0005;
constexpr UINT kGlideTimer = 1;
constexpr uint32_t kGlideIntervalMs = 50;
// A finger that moves farther than this from where it went down pans instead of tapping.
constexpr int kPanSlop = 10;
// A release this soon after the last movement is a flick: the page glides on.
constexpr uint32_t kFlickWindowMs = 100;

// The markers in the order they are tested, with where the text handed to the view starts: at the
// marker's end, or (for the first three with a name) at the name inside it.
struct LinkMarker {
  std::u16string_view marker;
  size_t text_offset;  // from the marker's start
  int kind;            // -1: the web link
};
constexpr LinkMarker kLinkMarkers[] = {
    {u"app:cx:LX_search", 7, kLinkOnlineSearch},
    {u"app:lj:more_sentence", 7, kLinkMoreSentences},
    {u"app:link:", 9, kLinkWord},
    {u"app:fy:LX_speech", 7, kLinkSpeech},
    {u"app:bk:", 7, kLinkEncyclopedia},
    {u"app:wb:", 7, kLinkReviewWord},
    {u"http://", 0, -1},
};

constexpr std::string_view kDictionaryNotFound = "无法找到您查找的单词或短语";
constexpr std::string_view kEncyclopediaNotFound = "无法找到您查找的词条";

// Joins a relative link to the folder of the document it is in, both inside the program folder.
// Returns false for anything that would leave the folder or is not a plain relative path.
bool ResolveRelativeLink(const std::string& document, std::string href, std::string* out) {
  href = href.substr(0, href.find_first_of("?#"));
  std::replace(href.begin(), href.end(), '\\', '/');
  if (href.empty() || href.front() == '/') return false;
  const size_t colon = href.find(':');
  if (colon != std::string::npos && colon < href.find('/')) return false;  // has a scheme
  std::vector<std::string> parts;
  const size_t slash = document.rfind('/');
  std::string joined = (slash == std::string::npos ? std::string() : document.substr(0, slash + 1)) + href;
  size_t start = 0;
  while (start <= joined.size()) {
    size_t end = joined.find('/', start);
    if (end == std::string::npos) end = joined.size();
    const std::string segment = joined.substr(start, end - start);
    if (segment == "..") {
      if (parts.empty()) return false;
      parts.pop_back();
    } else if (!segment.empty() && segment != ".") {
      parts.push_back(segment);
    }
    start = end + 1;
  }
  if (parts.empty()) return false;
  out->clear();
  for (const std::string& part : parts) *out += (out->empty() ? "" : "/") + part;
  return true;
}

}  // namespace

BrowserHost::BrowserHost() {
  browser_.on_link = [this](ui::UiBrowser&, std::u16string_view href) { OnFrameLink(href); };
}

BOOL BrowserHost::CreateChildWindow(int x, int y, int width, int height, HWND parent) {
  return Create(x, y, width, height, parent);
}

BOOL BrowserHost::OnInitDialog() {
  browser_.SetPos(0, 0, GetWidth(), GetHeight());
  AddUiWin(&browser_);
  if (navigate_on_create_ && !start_address_.empty()) Navigate(start_address_);
  return 1;
}

BOOL BrowserHost::Navigate(std::u16string_view address) {
  if (address.empty() || m_hWnd == 0) return 0;
  std::string text = Utf16ToUtf8(address);
  if (text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0) {
    browser_.SetUrl(std::move(text));
  } else {
    const std::string folder = ProgramFolder();
    if (text.rfind(folder, 0) != 0) return 0;
    std::string relative;
    if (!ResolveRelativeLink("", text.substr(folder.size()), &relative)) return 0;
    browser_.SetFile(std::move(relative));
  }
  document_open_ = false;
  return 1;
}

void BrowserHost::BeginDocument() {
  if (m_hWnd == 0) return;
  browser_.SetHtml(std::string());
  document_open_ = true;
}

void BrowserHost::WriteHtml(std::u16string_view text) {
  if (m_hWnd == 0) return;
  std::u16string page(text);
  SubstitutePhoneticImages(&page);
  // Writing without BeginDocument replaces the document, as a browser's write does.
  if (!document_open_) {
    browser_.SetHtml(Utf16ToUtf8(page));
    document_open_ = true;
  } else {
    browser_.AppendHtml(Utf16ToUtf8(page));
  }
}

void BrowserHost::WriteUtf8Html(const char* bytes) {
  if (bytes == nullptr) return;
  WriteHtml(Utf8ToUtf16(bytes));
}

void BrowserHost::ShowPendingOnlinePage() {
  std::string& pending = SharedResultPages().pending_page;
  if (pending.empty()) return;
  const std::string page = std::move(pending);
  pending.clear();
  BeginDocument();
  WriteUtf8Html(page.c_str());
}

void BrowserHost::ScrollBy(int dy) { browser_.ScrollBy(dy); }

bool BrowserHost::DispatchLink(std::u16string_view url) {
  const std::u16string address(url);  // NUL-terminated, alive during the sends
  for (const LinkMarker& m : kLinkMarkers) {
    const size_t at = address.find(m.marker);
    if (at == std::u16string::npos) continue;
    if (m.kind >= 0) {
      SendLink(GetParent(), static_cast<LinkKind>(m.kind), std::u16string_view(address).substr(at + m.text_offset));
      return true;
    }
    if (tap == 1 && ui::MzMessageBoxV2(GetParent(), kExternalLinkQuestion, ui::MZ_MB_QUESTION, 1) == 1) {
      BeginWait();
      ui::OpenExternalUrl(Utf16ToUtf8(address.substr(at)));
      EndWait();
    }
    return true;
  }
  return false;
}

void BrowserHost::OnFrameLink(std::u16string_view href) {
  if (DispatchLink(href)) return;
  // A link without a marker is followed, but only to another file of the program folder: the frame
  // cannot show anything else, and an untrusted page must not choose other schemes.
  const std::string document = browser_.source() == ui::UiBrowser::Source::kFile ? browser_.address() : "";
  if (browser_.source() != ui::UiBrowser::Source::kFile && browser_.source() != ui::UiBrowser::Source::kHtml) return;
  std::string target;
  if (ResolveRelativeLink(document, Utf16ToUtf8(href), &target)) Navigate(Utf8ToUtf16(ProgramFolder() + target));
}

void BrowserHost::OnResultPage(const char* page, bool encyclopedia) {
  BeginDocument();
  ui::PostMessage(GetParent(), WM_PAGE_SHOWN);
  WriteUtf8Html(page);
  // The not-found sentence, if any, opens the body.
  const std::string_view sentence = encyclopedia ? kEncyclopediaNotFound : kDictionaryNotFound;
  const std::string_view text = page == nullptr ? std::string_view() : std::string_view(page);
  const size_t body = text.find("<body>");
  bool not_found = false;
  if (body != std::string_view::npos) {
    const std::string_view rest = text.substr(body + 6, sentence.size());
    not_found = Utf8ToUtf16(rest) == Utf8ToUtf16(sentence);
  }
  ui::SendMessage(GetParent(), not_found ? WM_PAGE_NOT_FOUND : WM_PAGE_FOUND);
}

void BrowserHost::StartGlide(int delta) {
  double v = delta;
  if (v > 0) {
    glide_step_ = 10.0;
    v = std::min(v, 200.0);
  } else {
    glide_step_ = -10.0;
    v = std::max(v, -200.0);
  }
  glide_v_ = v;
  glide_count_ = static_cast<int>(std::abs(v) * 0.1);
  SetTimer(kGlideTimer, kGlideIntervalMs);
}

void BrowserHost::OnTimer(UINT id) {
  if (id != kGlideTimer) return;
  if (glide_count_ > 0) {
    --glide_count_;
    const double v_new = glide_v_ - glide_step_;
    ScrollBy(static_cast<int>(v_new + glide_v_));
    glide_v_ = v_new;
  } else {
    KillTimer(kGlideTimer);
  }
}

// The handset reports begin, pan, flick and end gestures; here they come from the pointer messages,
// which the framework sends to this window for the whole touch once it began here.
void BrowserHost::Gesture(UINT message, int x, int y) {
  if (message == ui::WM_LBUTTONDOWN) {
    // A finger on a gliding page holds it.
    KillTimer(kGlideTimer);
    glide_count_ = 0;
    tap = 1;
    dragging_ = true;
    down_x_ = x;
    down_y_ = y;
    last_y_ = y;
    last_delta_ = 0;
    panned_ = false;
  } else if (!dragging_) {
    return;
  } else if (message == ui::WM_MOUSEMOVE) {
    if (!panned_ && (std::abs(x - down_x_) > kPanSlop || std::abs(y - down_y_) > kPanSlop)) {
      panned_ = true;
      tap = 0;
    }
    // The page follows the finger: moving it up scrolls the document down.
    last_delta_ = last_y_ - y;
    last_y_ = y;
    ScrollBy(last_delta_);
    last_move_ms_ = ui::Loop().Now();
  } else if (message == ui::WM_LBUTTONUP) {
    if (panned_ && ui::Loop().Now() - last_move_ms_ <= kFlickWindowMs && last_delta_ != 0) {
      ui::PostMessage(m_hWnd, WM_DRAG_SCROLL, 0, last_delta_);
    }
    dragging_ = false;
    last_delta_ = 0;
    panned_ = false;
  }
}

LRESULT BrowserHost::MzDefWndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case ui::WM_DESTROY:
    case ui::WM_CLOSE:
      OutputDebugString(std::string_view("IESIMPLE CMainWnd::Close"));
      KillTimer(kGlideTimer);
      browser_.Clear();
      document_open_ = false;
      break;
    case WM_SIZE:
      browser_.SetPos(0, 0, GetWidth(), GetHeight());
      return 0;
    case WM_RESULT_PAGE: {
      const ResultPageMessage page = DecodeResultPage(wParam, lParam);
      OnResultPage(page.page, page.encyclopedia);
      return 0;
    }
    case WM_DRAG_SCROLL:
      StartGlide(static_cast<int>(lParam));
      return 0;
    case WM_SHOW_PENDING_PAGE:
      ShowPendingOnlinePage();
      return 0;
    case ui::WM_LBUTTONDOWN:
    case ui::WM_MOUSEMOVE:
    case ui::WM_LBUTTONUP:
      if (gestures_enabled) {
        Gesture(message, ui::PointX(lParam), ui::PointY(lParam));
      }
      break;
    default:
      break;
  }
  return CMzWndEx::MzDefWndProc(message, wParam, lParam);
}

}  // namespace glossa
