// The dictionary view: the input box with its suggestion list, the three result pages between
// which the result area switches, the history buttons and the status line.
#pragma once

#include <atomic>
#include <string>
#include <string_view>

#include "app/browser_host.h"
#include "app/dict_view.h"
#include "dict/dict_kind.h"
#include "dict/local_dictionary.h"
#include "dict/lookup_history.h"
#include "dict/suggestion_rows.h"
#include "ui/controls.h"

namespace glossa {

// 1 when the last suggestion build of the dictionary view found words, 0 when it found none. The
// online result counts a forced network query from it, possibly on the network worker.
std::atomic<int>& SuggestionsFound();

class cDictCdView : public cDictView {
 public:
  static constexpr int kIdInput = 401;
  static constexpr int kIdSuggestionList = 402;
  static constexpr int kIdStatus = 404;
  static constexpr int kIdSearch = 405;
  static constexpr int kIdBack = 406;
  static constexpr int kIdForward = 407;
  static constexpr int kIdClear = 411;
  static constexpr int kIdAddWord = 413;
  static constexpr int kIdRemoveWord = 414;

  // What the result area shows.
  enum PageMode { kStartPage = 0, kResultPage = 1, kNotFoundPage = 2 };

  cDictCdView();
  // Saves the lookup history; the dictionary file closes after it.
  ~cDictCdView() override;

  std::u16string_view GetMzClassName() const override { return u"cDictCdView"; }
  LRESULT MzDefWndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnMzCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnInitDialog() override;
  void SetStatusText(std::u16string_view text) override;
  // Returning to the tab shows the page of the current mode, never a stale suggestion list.
  void ShowView(bool show) override;

  // Hides the two hosts that do not belong to the page mode and shows or hides the mode's host,
  // the status line and the history buttons; the wordbook buttons follow the shown word.
  void ShowPages(bool show);

  std::u16string GetInputText() const { return input_.GetText(); }
  // Replaces the text without a change notification: only typing rebuilds the suggestions.
  void SetInputText(std::u16string_view text) { input_.SetText(text); }
  // The word whose page the view shows; empty on the start page.
  const std::u16string& shown_word() const { return current_word_; }
  const std::u16string& status_text() const { return status_.GetText(); }

  LocalDictionary& dictionary() { return dictionary_; }
  LookupHistory& history() { return history_; }
  int page_mode() const { return page_mode_; }
  DictKind query_kind() const { return query_kind_; }
  BrowserHost& page_host(int mode);

  ui::UiSingleLineEdit& input() { return input_; }
  ui::UiListEx& suggestion_list() { return suggestion_list_; }
  const ui::UiButton_Image& search_button() const { return search_; }
  const ui::UiButton_Image& clear_button() const { return clear_; }
  const ui::UiButton_Image& back_button() const { return back_; }
  const ui::UiButton_Image& forward_button() const { return forward_; }
  const ui::UiButton_Image& add_button() const { return add_word_; }
  const ui::UiButton_Image& remove_button() const { return remove_word_; }
  const ui::UiPicture2& status_line() const { return status_; }

 private:
  void OnInputChanged();
  void RebuildSuggestions(std::u16string text);
  // The suggestion list's notifications: a tap on a row is counted, a chosen row shown.
  void OnListNotify(int code, int row);
  void ChooseSuggestion(int row);
  // Renders a definition read from the dictionary as the result page and makes its headword the
  // box's text and the current word. The caller shows the pages.
  void ShowLocalEntry(std::u16string* definition, const std::u16string& headword);
  // A tapped "app:" link of the shown page (WM_LINK); `text` is only valid during the call.
  void OnLink(int kind, std::u16string_view text);
  // Shows the local entry of a linked word, or the not-found page, with the word in the box.
  void ShowLinkedWord(std::u16string_view word);
  void StepHistory(bool older);
  void ShowHistoryRecord(const HistoryRecord& record);
  void UpdateHistoryButtons();
  void UpdateWordbookButtons();

  ui::UiSingleLineEdit input_;
  ui::UiListEx suggestion_list_;
  ui::UiButton_Image search_;
  ui::UiButton_Image clear_;
  ui::UiPicture2 status_;
  BrowserHost result_host_;
  BrowserHost start_host_;
  BrowserHost not_found_host_;
  ui::UiButton_Image back_;
  ui::UiButton_Image forward_;
  ui::UiButton_Image add_word_;
  ui::UiButton_Image remove_word_;
  std::u16string current_word_;
  bool stepping_history_ = false;
  TypedTextNormaliser normaliser_;
  LocalDictionary dictionary_;
  LookupHistory history_;
  DictKind query_kind_ = kDictNone;
  int page_mode_ = kStartPage;
};

}  // namespace glossa
