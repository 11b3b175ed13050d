// Layout, page modes, commands and the suggestion flow of the dictionary view.
#include "app/dict_cd_view.h"

#include <optional>
#include <vector>

#include "app/messages.h"
#include "app/settings_records.h"
#include "dict/entry_render.h"
#include "dict/result_pages.h"
#include "platform/program_folder.h"
#include "platform/text.h"
#include "ui/win_api.h"

namespace glossa {
namespace {

// Image resources of the view and the sizes they are drawn at.
struct ImageResource {
  int id;
  int width;
  int height;
};
constexpr ImageResource kSearchPressedImage{113, 60, 50};
constexpr int kSearchImage = 122;
constexpr ImageResource kBackImage{116, 60, 50};
constexpr int kBackPressedImage = 125;
constexpr ImageResource kForwardImage{117, 60, 50};
constexpr int kForwardPressedImage = 124;
constexpr ImageResource kClearImage{4, 40, 40};
constexpr ImageResource kAddImage{145, 280, 50};
constexpr int kAddPressedImage = 146;
constexpr ImageResource kRemoveImage{147, 280, 50};
constexpr int kRemovePressedImage = 148;
constexpr int kStatusImage = 137;

constexpr int kButtonRowY = 80;
constexpr int kPageAreaY = 145;
constexpr int kFirstRowHeight = 70;

}  // namespace

std::atomic<int>& SuggestionsFound() {
  static std::atomic<int> found{0};
  return found;
}

cDictCdView::cDictCdView() {
  // A new first character starts a new lookup.
  normaliser_.on_first_character_changed = [](char16_t) {
    IncrementCounter(&UsageStats::UserInput);
    IncrementCounter(&UsageStats::localLookupsShown);
  };
  history_.on_update_buttons = [this] { UpdateHistoryButtons(); };
}

cDictCdView::~cDictCdView() {
  // Only a view that was set up has a history worth keeping; the dictionary closes after this.
  if (m_hWnd != 0) history_.Save();
}

BrowserHost& cDictCdView::page_host(int mode) {
  switch (mode) {
    case kResultPage:
      return result_host_;
    case kNotFoundPage:
      return not_found_host_;
    default:
      return start_host_;
  }
}

BOOL cDictCdView::OnInitDialog() {
  const int w = GetWidth();
  const int h = GetHeight();

  search_.SetID(kIdSearch);
  search_.SetImages(kSearchImage, kSearchPressedImage.id);
  search_.SetPos(w - kSearchPressedImage.width - 15, 15, kSearchPressedImage.width, kSearchPressedImage.height);
  AddUiWin(&search_);

  input_.SetID(kIdInput);
  input_.SetPos(5, 5, w - kSearchPressedImage.width - 35, 70);
  input_.SetTip(u"请输入单词或短语");
  input_.on_text_changed = [this](ui::UiSingleLineEdit&) { ui::PostMessage(m_hWnd, WM_INPUT_CHANGED); };
  AddUiWin(&input_);

  const ui::RECT& box = input_.GetRect();
  clear_.SetID(kIdClear);
  clear_.SetImages(kClearImage.id, kClearImage.id);
  clear_.SetPos(box.left + box.Width() - kClearImage.width - 2, box.top + 3, kClearImage.width, kClearImage.height);
  AddUiWin(&clear_);

  status_.SetID(kIdStatus);
  status_.SetPos(0, kButtonRowY, w, 60);
  status_.SetImage(kStatusImage);
  status_.SetText(u"初始化网络...");
  AddUiWin(&status_);

  const struct {
    ui::UiButton_Image* button;
    int id;
    ImageResource image;
    int pressed;
    int x;
  } buttons[] = {
      {&back_, kIdBack, kBackImage, kBackPressedImage, 20},
      {&forward_, kIdForward, kForwardImage, kForwardPressedImage, w - kForwardImage.width - 20},
      {&add_word_, kIdAddWord, kAddImage, kAddPressedImage, 100},
      {&remove_word_, kIdRemoveWord, kRemoveImage, kRemovePressedImage, 100},
  };
  for (const auto& b : buttons) {
    b.button->SetID(b.id);
    b.button->SetImages(b.image.id, b.pressed);
    b.button->SetPos(b.x, 85, b.image.width, b.image.height);
    b.button->SetButtonMode(1);
    b.button->SetHighlight(false);
    AddUiWin(b.button);
  }

  suggestion_list_.SetID(kIdSuggestionList);
  suggestion_list_.SetPos(0, kButtonRowY, w, h - kButtonRowY);
  suggestion_list_.SetItemHeight(kFirstRowHeight);
  suggestion_list_.SetVisible(false);
  AddUiWin(&suggestion_list_);

  for (BrowserHost* host : {&result_host_, &start_host_, &not_found_host_}) {
    if (!host->CreateChildWindow(0, kPageAreaY, w, h - kPageAreaY, m_hWnd)) return 0;
  }

  SetWindowText(u"Vexil词典");
  const std::u16string start_page = Utf8ToUtf16(ProgramFolder()) + std::u16string(FieldText(TheAppConfig().portalPage));
  for (BrowserHost* host : {&result_host_, &start_host_, &not_found_host_}) host->Navigate(start_page);
  IncrementCounter(&UsageStats::IndexDisplay);
  not_found_host_.BeginDocument();
  not_found_host_.WriteHtml(Utf8ToUtf16(kLocalNotFoundPage));
  LoadPageTemplate(&SharedResultPages());
  page_mode_ = kStartPage;
  return 1;
}

void cDictCdView::ShowPages(bool show) {
  for (int mode : {kStartPage, kResultPage, kNotFoundPage}) {
    if (mode != page_mode_) page_host(mode).Show(false);
  }
  page_host(page_mode_).Show(show);
  status_.SetVisible(show);
  back_.SetVisible(show);
  forward_.SetVisible(show);
  if (show) {
    UpdateWordbookButtons();
  } else {
    add_word_.SetVisible(false);
    remove_word_.SetVisible(false);
  }
}

void cDictCdView::UpdateWordbookButtons() {
  // Until the wordbook store is handed to the view no word is in the wordbook, so adding is offered.
  add_word_.SetVisible(true);
  remove_word_.SetVisible(false);
}

void cDictCdView::ShowView(bool show) {
  // Hiding the window takes the focus from the box, so the on-screen keyboard closes.
  suggestion_list_.SetVisible(false);
  ShowPages(show);
  Show(show, true);
  Invalidate();
}

void cDictCdView::SetStatusText(std::u16string_view text) {
  status_.SetText(text);
  status_.Update();
}

void cDictCdView::OnMzCommand(WPARAM wParam, LPARAM) {
  switch (ui::CommandId(wParam)) {
    case kIdSearch: {
      if (input_.HasFocus()) input_.SetFocus(false);
      const std::u16string text = GetInputText();
      if (text.empty()) return;
      current_word_ = text;
      suggestion_list_.SetVisible(false);
      page_mode_ = kResultPage;
      ShowPages(true);
      suggestion_list_.RemoveAll();
      // The online search for the text is submitted here once the network client exists.
      break;
    }
    case kIdBack:
      StepHistory(true);
      break;
    case kIdForward:
      StepHistory(false);
      break;
    case kIdClear:
      input_.SetText(u"");
      // The box's own notification only follows typing; clearing is a change of text as well.
      ui::PostMessage(m_hWnd, WM_INPUT_CHANGED);
      break;
    default:
      // 413 and 414 change the wordbook once its store exists.
      break;
  }
}

LRESULT cDictCdView::MzDefWndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INPUT_CHANGED:
      OnInputChanged();
      break;
    case WM_PAGE_FOUND: {
      const ResultPages& pages = SharedResultPages();
      history_.Add(Utf8ToUtf16(pages.current_phrase), Utf8ToUtf16(pages.page));
      UpdateHistoryButtons();
      break;
    }
    case WM_PAGE_NOT_FOUND:
      UpdateHistoryButtons();
      break;
    case WM_PAGE_SHOWN:
      ShowPages(true);
      Invalidate();
      break;
    case ui::WM_MZ_LIST_NOTIFY:
      if (ui::ListNotifyId(wParam) == kIdSuggestionList) {
        OnListNotify(ui::ListNotifyCode(wParam), static_cast<int>(lParam));
      }
      break;
    case WM_LINK: {
      const LinkMessage link = DecodeLink(wParam, lParam);
      OnLink(link.kind, link.text);
      break;
    }
    default:
      // WM_NET_FIRST_CONNECT, WM_AUDIO_READY and the playback events are answered once the usage
      // report and the pronunciation exist.
      break;
  }
  return cDictView::MzDefWndProc(message, wParam, lParam);
}

void cDictCdView::OnInputChanged() {
  std::u16string text = GetInputText();
  if (text.empty()) {
    normaliser_.Normalise(&text);  // forgets the remembered first character
    current_word_.clear();
    IncrementCounter(&UsageStats::IndexDisplay);
    page_mode_ = kStartPage;
    suggestion_list_.SetVisible(false);
    ShowPages(true);
  } else {
    RebuildSuggestions(std::move(text));
  }
  // The back button depends on whether the typed word is the newest record's.
  UpdateHistoryButtons();
}

void cDictCdView::RebuildSuggestions(std::u16string text) {
  if (normaliser_.Normalise(&text) == TypedTextNormaliser::Outcome::kEmpty) {
    suggestion_list_.RemoveAll();
    suggestion_list_.SetVisible(false);
    ShowPages(true);
    return;
  }
  query_kind_ = ClassifyQuery(&text);
  if (query_kind_ == kDictNone) {
    suggestion_list_.RemoveAll();
    return;
  }
  std::vector<std::u16string> words;
  if (!dictionary_.BuildSuggestions(query_kind_, text, &words)) return;
  if (!words.empty()) {
    suggestion_list_.ScrollToTop();
    suggestion_list_.SetVisible(true);
    ShowPages(false);
    suggestion_list_.RemoveAll();
    for (size_t i = 0; i < words.size(); ++i) {
      ui::ListItemEx row;
      row.text = words[i];
      std::u16string definition;
      if (dictionary_.DefinitionForSuggestion(i, query_kind_, &definition))
        row.second_line = SuggestionGloss(definition);
      suggestion_list_.AddItem(std::move(row));
    }
    // Row 0 counts as tapped already, so that a single tap on the first row chooses it at once.
    suggestion_list_.SetSelectedIndex(0);
    suggestion_list_.SetLastTappedRow(0);
    SuggestionsFound() = 1;
  } else {
    page_mode_ = kNotFoundPage;
    suggestion_list_.SetVisible(false);
    ShowPages(true);
    SuggestionsFound() = 0;
  }
}

void cDictCdView::OnListNotify(int code, int row) {
  switch (code) {
    case ui::kListTap:
      IncrementCounter(&UsageStats::Suggest);
      break;
    case ui::kListChoose:
      ChooseSuggestion(row);
      break;
    default:
      // The list shows its own selection and scrolling.
      break;
  }
}

void cDictCdView::ShowLocalEntry(std::u16string* definition, const std::u16string& headword) {
  ConvertLineBreaks(definition);
  ResultPages& pages = SharedResultPages();
  RenderLocalPage(&pages, *definition, headword);
  SetInputText(headword);
  current_word_ = headword;
  page_mode_ = kResultPage;
  result_host_.BeginDocument();
  result_host_.WriteUtf8Html(pages.page.c_str());
}

void cDictCdView::ChooseSuggestion(int row) {
  suggestion_list_.SetVisible(false);
  Invalidate();
  std::u16string definition;
  std::u16string headword;
  if (dictionary_.DefinitionForSuggestion(static_cast<size_t>(row), query_kind_, &definition, &headword)) {
    ShowLocalEntry(&definition, headword);
  } else {
    page_mode_ = kNotFoundPage;
  }
  ShowPages(true);
  Invalidate();
}

void cDictCdView::OnLink(int kind, std::u16string_view text) {
  switch (kind) {
    case kLinkOnlineSearch:
      // The online search for the current phrase of SharedResultPages() (handler mode 0) goes here
      // once the network client exists.
      break;
    case kLinkMoreSentences:
      // "lj:" + the current phrase (handler mode 1, only after a mode-0 result) goes here once the
      // network client exists.
      break;
    case kLinkWord:
      ShowLinkedWord(text);
      // The online search for the linked word (handler mode 0) follows here once the network client exists.
      break;
    case kLinkSpeech:
      // The pronunciation of the online entry is fetched and played here once the network client exists.
      break;
    default:
      // Encyclopedia and review-card links belong to the views that show those pages.
      break;
  }
}

void cDictCdView::ShowLinkedWord(std::u16string_view word) {
  if (word.empty()) return;
  // The word goes into the box quietly: a rebuild would cover the page with the suggestion list.
  if (input_.HasFocus()) input_.SetFocus(false);
  suggestion_list_.SetVisible(false);
  std::u16string query(word);
  const DictKind kind = ClassifyQuery(&query);
  std::u16string definition;
  std::u16string headword;
  if (kind != kDictNone && dictionary_.LookupExact(kind, query, &definition, &headword)) {
    ShowLocalEntry(&definition, headword);
  } else {
    // Phrases and words the local dictionary lacks are left to the online search.
    SetInputText(word);
    current_word_ = word;
    page_mode_ = kNotFoundPage;
  }
  ShowPages(true);
  UpdateHistoryButtons();
  Invalidate();
}

void cDictCdView::StepHistory(bool older) {
  // A step that arrives while another is being shown is dropped.
  if (stepping_history_) return;
  stepping_history_ = true;
  const std::optional<HistoryRecord> record = older ? history_.StepOlder(GetInputText()) : history_.StepNewer();
  if (record) ShowHistoryRecord(*record);
  UpdateHistoryButtons();
  stepping_history_ = false;
}

void cDictCdView::ShowHistoryRecord(const HistoryRecord& record) {
  if (input_.HasFocus()) input_.SetFocus(false);
  SetInputText(record.word);
  current_word_ = record.word;
  result_host_.BeginDocument();
  result_host_.WriteHtml(record.page);
  page_mode_ = kResultPage;
  ShowPages(true);
  ResultPages& pages = SharedResultPages();
  pages.page = Utf16ToUtf8(record.page);
  pages.current_phrase = Utf16ToUtf8(record.word);
}

void cDictCdView::UpdateHistoryButtons() {
  back_.SetEnable(history_.CanStepOlder(GetInputText()));
  forward_.SetEnable(history_.CanStepNewer());
}

}  // namespace glossa
