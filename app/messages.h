// Private window messages between the program's windows and threads, the typed payloads of those
// that carry data, and control ids.
#pragma once

#include <string>
#include <string_view>

#include "ui/win_types.h"

namespace glossa {

inline constexpr UINT WM_AUDIO_READY = 0x52C;
inline constexpr UINT WM_UPDATE_RESULT = 0x52D;
inline constexpr UINT WM_RESULT_PAGE = 0x531;
inline constexpr UINT WM_LINK = 0x534;
inline constexpr UINT WM_PAGE_FOUND = 0x535;
inline constexpr UINT WM_PAGE_NOT_FOUND = 0x536;
inline constexpr UINT WM_INPUT_CHANGED = 0x537;
inline constexpr UINT WM_NET_STATE = 0x539;
inline constexpr UINT WM_NET_FIRST_CONNECT = 0x53A;
inline constexpr UINT WM_UPDATE_ANSWER = 0x53C;
inline constexpr UINT WM_DRAG_SCROLL = 0x595;        // to a BrowserHost: a flick ended, lParam = last drag delta
inline constexpr UINT WM_SHOW_PENDING_PAGE = 0x598;  // to a BrowserHost: ShowPendingOnlinePage
inline constexpr UINT WM_PAGE_SHOWN = 0x599;         // to the view, posted before an online page is written
inline constexpr UINT WM_SWITCH_VIEW = 0x596;
inline constexpr UINT WM_WORDBOOK_DIRTY = 0x59B;
inline constexpr UINT WM_CLEAR_WORDBOOK = 0x59D;
inline constexpr UINT WM_OPEN_ACCOUNT = 0x59E;
inline constexpr UINT WM_SHOW_WORD_IN_DICT = 0x5A0;
inline constexpr UINT WM_WORDBOOK_REFRESH = 0x5A1;
inline constexpr UINT WM_CHECK_UPDATE = 0x5A6;
inline constexpr UINT WM_UPDATE_FAILED = 0x5A7;
inline constexpr UINT WM_WB_NET_ERROR = 0x84C;
inline constexpr UINT WM_WB_SYNC_CONFLICT = 0x852;

// --- Messages that carry data ------------------------------------------------------------------
// Each has one encode (Post*, and Send* where a window sends it) and one decode (Decode*); nothing
// else reads or writes their wParam and lParam. A posted payload belongs to the message: the
// receiver reads it during the call (and may move it out), and it is freed afterwards, also when
// the window is gone or the post is refused (see ui::MSG::payload). A sent payload is borrowed
// from the sender for the call. Views of a decoded message are valid during the call only.

// WM_RESULT_PAGE, to a BrowserHost: a result page to show. wParam: the page, NUL-terminated UTF-8
// (0 shows an empty page); lParam: 1 for the encyclopedia's page, whose not-found sentence differs.
struct ResultPageMessage {
  const char* page = nullptr;  // null for none
  bool encyclopedia = false;
};
bool PostResultPage(HWND host, std::string page, bool encyclopedia);
LRESULT SendResultPage(HWND host, const std::string& page, bool encyclopedia);
ResultPageMessage DecodeResultPage(WPARAM wParam, LPARAM lParam);

// wParam of WM_LINK: which "app:" marker the activated address carries.
enum LinkKind : int {
  kLinkOnlineSearch = 0,   // "app:cx:LX_search"; the text: the address from "LX_search" on
  kLinkMoreSentences = 1,  // "app:lj:more_sentence"; the text: the address from "more_sentence" on
  kLinkWord = 2,           // "app:link:"; the text behind it
  kLinkSpeech = 3,         // "app:fy:LX_speech"; the text: the address from "LX_speech" on
  kLinkEncyclopedia = 4,   // "app:bk:"; the text behind it
  kLinkReviewWord = 5,     // "app:wb:"; the text behind it
};

// WM_LINK, to a view: an "app:" link of its page was activated. wParam: the LinkKind; lParam: the
// text, NUL-terminated UTF-16 (0 for none).
struct LinkMessage {
  int kind = 0;
  std::u16string_view text;
};
bool PostLink(HWND view, LinkKind kind, std::u16string text);
LRESULT SendLink(HWND view, LinkKind kind, std::u16string_view text);
LinkMessage DecodeLink(WPARAM wParam, LPARAM lParam);

// WM_UPDATE_ANSWER, to the main window: the answer of the update check. wParam: 1 when a newer
// version exists, else 0; lParam: its download address, NUL-terminated UTF-8 (0 for none).
struct UpdateAnswerMessage {
  bool newer = false;
  std::string_view address;
};
bool PostUpdateAnswer(HWND main_window, bool newer, std::string address);
LRESULT SendUpdateAnswer(HWND main_window, bool newer, const std::string& address);
UpdateAnswerMessage DecodeUpdateAnswer(WPARAM wParam, LPARAM lParam);

// Commands (WM_MZ_COMMAND wParam).
inline constexpr int kCmdDictSearch = 405;   // the dictionary view's search button
inline constexpr int kCmdBaikeSearch = 409;  // the encyclopedia view's search button
inline constexpr int kIdToolbarText = 201;
inline constexpr int kIdTabDict = 203;
inline constexpr int kIdTabBaike = 204;
inline constexpr int kIdTabTranslate = 205;
inline constexpr int kIdTabWordbook = 206;
inline constexpr int kIdTabMenu = 207;

}  // namespace glossa
