// The tab views other than the dictionary, and the account dialog, as they stand before their own
// contents arrive: each keeps what the main window relies on (input text, the word it shows,
// status line, flags).
#pragma once

#include <string>

#include "app/dict_view.h"
#include "app/settings_records.h"
#include "ui/controls.h"

namespace glossa {

// A result view with an input box and a status line: encyclopedia and translation.
class cDictInputView : public cDictView {
 public:
  BOOL OnInitDialog() override;
  void SetStatusText(std::u16string_view text) override;

  std::u16string GetInputText() const { return input_.GetText(); }
  void SetInputText(std::u16string_view text) { input_.SetText(text); }
  // The word whose result the view shows (empty before the first).
  const std::u16string& shown_word() const { return shown_word_; }
  const std::u16string& status_text() const { return status_.GetText(); }
  ui::UiSingleLineEdit& input() { return input_; }

 protected:
  // The view's heading and the hint in its empty input box.
  virtual std::u16string_view Heading() const = 0;
  virtual std::u16string_view InputTip() const = 0;
  std::u16string shown_word_;

 private:
  ui::UiCaption heading_;
  ui::UiSingleLineEdit input_;
  ui::UiStatic status_;
};

class cDictBkView : public cDictInputView {
 public:
  std::u16string_view GetMzClassName() const override { return u"cDictBkView"; }
  // 409: the search button.
  void OnMzCommand(WPARAM wParam, LPARAM lParam) override;

 protected:
  std::u16string_view Heading() const override { return u"百科"; }
  std::u16string_view InputTip() const override { return u"输入要查询的百科词条"; }
};

class cDictFyView : public cDictInputView {
 public:
  std::u16string_view GetMzClassName() const override { return u"cDictFyView"; }

 protected:
  std::u16string_view Heading() const override { return u"翻译"; }
  std::u16string_view InputTip() const override { return u"输入要翻译的句子"; }
};

class cDictWbView : public cDictView {
 public:
  ~cDictWbView() override;
  std::u16string_view GetMzClassName() const override { return u"cDictWbView"; }
  BOOL OnInitDialog() override;

  // Set by the main window; the list reloads when the view is next shown.
  bool dirty = false;
  // The word chosen in the list, looked up in the dictionary on request.
  std::u16string current_word;
  void SetAccountCaption(std::u16string_view text) { caption_.SetText(text); }
  const std::u16string& account_caption() const { return caption_.GetText(); }
  const WordbookPrefs& prefs() const { return prefs_; }

 private:
  WordbookPrefs prefs_;  // the record's defaults until "wbconf" is read
  ui::UiCaption caption_;
};

class cDictOptionView : public cDictView {
 public:
  std::u16string_view GetMzClassName() const override { return u"cDictOptionView"; }
  BOOL OnInitDialog() override;

 private:
  ui::UiCaption heading_;
};

// The account dialog, run modally by the main window.
class cDictAccountView : public cDictView {
 public:
  std::u16string_view GetMzClassName() const override { return u"cDictAccountView"; }
  BOOL OnInitDialog() override;
  void OnMzCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  ui::UiCaption heading_;
  ui::UiButton close_;
};

}  // namespace glossa
