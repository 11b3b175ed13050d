// Private window messages between the program's windows and threads, and control ids.
#pragma once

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
