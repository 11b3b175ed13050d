#include "tools/lxd_build/sources/rules/preferred_translations.h"

#include "tools/lxd_build/sources/text_utils.h"

namespace glossa::lxd_build {
namespace {

struct Preference {
  std::string_view word;
  std::string_view chinese;  // space-separated, best first
  std::string_view note = {};
};

// Grammatical words: CC-CEDICT explains how Chinese expresses them rather than translating
// them, so its glosses rank literary or rare forms first ("yes" -> 唯, "than" -> 于), or never
// give them at all ("would").
constexpr Preference kPreferences[] = {
    {"yes", "是 对"},
    {"sure", "当然 确定"},
    {"sorry", "对不起 抱歉"},
    {"okay", "好 行"},
    {"ok", "好 行"},
    {"thanks", "谢谢"},
    {"thank", "谢谢"},
    {"mr", "先生"},
    {"might", "可能"},
    {"must", "必须"},
    {"will", "将 会"},
    {"about", "关于 大约"},
    {"than", "比"},
    {"when", "什么时候 时"},
    {"her", "她"},
    {"nothing", "没有什么"},
    {"by", "被 由"},
    {"in", "在"},
    {"so", "所以 这么"},
    // ... and grammatical words no gloss translates at all.
    {"would", "会 将 愿意"},
    {"could", "能 可以 可能"},
    {"into", "进入 到…里"},
    {"onto", "到…上"},
    {"upon", "在…上"},
    {"aboard", "在船上 在车上 在飞机上"},
    {"nor", "也不"},
    {"whose", "谁的"},
    {"whom", "谁"},
    {"yours", "你的 你们的"},
    {"ours", "我们的"},
    {"theirs", "他们的"},
    {"yourselves", "你们自己"},
    {"themselves", "他们自己 她们自己 它们自己"},
    {"anybody", "任何人"},
    {"anymore", "不再"},
    {"anytime", "随时"},
    {"forth", "向前 向外"},
    {"thee", "你"},
    {"thy", "你的"},
    {"huh", "啊 嗯"},
    {"heck", "见鬼 该死"},
    // Spoken contractions, with the words they stand for.
    {"gonna", "将要 要", "（= going to）"},
    {"gotta", "必须 得", "（= have got to）"},
    {"wanna", "想要 想", "（= want to）"},
    {"outta", "从…出来", "（= out of）"},
    {"kinda", "有点 有几分", "（= kind of）"},
    {"dunno", "不知道", "（= don't know）"},
    {"cos", "因为", "（= because）"},
    {"bout", "关于 大约", "（= about）"},

    // Everyday words whose commonest sense is a late gloss of the everyday Chinese word (给 is
    // "to; for; ...; to give"), or whose corpus count comes mostly from another sense (月 is
    // "month" far more often than "moon").
    {"take", "拿 带 取"},
    {"make", "做 使"},
    {"see", "看见 看"},
    {"give", "给"},
    {"let", "让"},
    {"listen", "听"},
    {"keep", "保持"},
    {"believe", "相信"},
    {"house", "房子 房屋"},
    {"moon", "月亮"},
    {"little", "小"},
    {"fine", "好"},
    {"nice", "好"},
};

}  // namespace

std::vector<std::string_view> PreferredTranslations(std::string_view lower_word) {
  std::vector<std::string_view> out;
  for (const Preference& p : kPreferences) {
    if (p.word != lower_word) continue;
    for (std::string_view c : Split(p.chinese, ' ')) {
      if (!c.empty()) out.push_back(c);
    }
  }
  return out;
}

std::string_view PreferredNote(std::string_view lower_word) {
  for (const Preference& p : kPreferences) {
    if (p.word == lower_word) return p.note;
  }
  return {};
}

}  // namespace glossa::lxd_build
