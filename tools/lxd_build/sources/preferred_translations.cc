#include "tools/lxd_build/sources/preferred_translations.h"

#include "tools/lxd_build/sources/text_utils.h"

namespace glossa::lxd_build {
namespace {

struct Preference {
  std::string_view word;
  std::string_view chinese;  // space-separated, best first
};

constexpr Preference kPreferences[] = {
    {"be", "是"},          {"is", "是"},           {"do", "做 干"},
    {"yes", "是 对"},      {"take", "拿 带 取"},   {"tell", "告诉"},
    {"let", "让"},         {"say", "说"},          {"look", "看"},
    {"hear", "听 听见"},   {"listen", "听"},       {"sorry", "对不起 抱歉"},
    {"okay", "好 行"},     {"ok", "好 行"},        {"hello", "你好"},
    {"thanks", "谢谢"},    {"thank", "谢谢"},      {"sure", "当然 确定"},
    {"the", "这 那"},      {"please", "请"},       {"might", "可能"},
    {"about", "关于 大约"}, {"than", "比"},        {"who", "谁"},
    {"where", "哪里 哪儿"}, {"when", "什么时候 时"}, {"what", "什么"},
    {"your", "你的"},      {"my", "我的"},         {"his", "他的"},
    {"her", "她 她的"},    {"their", "他们的"},    {"our", "我们的"},
    {"it", "它"},          {"us", "我们"},         {"know", "知道"},
    {"want", "想 要"},     {"think", "想 认为"},   {"get", "得到 拿"},
    {"feel", "感觉 觉得"}, {"believe", "相信"},    {"leave", "离开"},
    {"call", "叫 打电话"}, {"find", "找到 发现"},  {"keep", "保持"},
    {"eat", "吃"},         {"go", "去"},           {"walk", "走"},
    {"happy", "快乐 高兴"}, {"little", "小"},      {"fine", "好"},
    {"nice", "好"},        {"by", "被"},           {"by", "由"},
    {"need", "需要"},      {"help", "帮助 帮"},    {"stay", "留 待"},
    {"give", "给"},        {"come", "来"},         {"see", "看见 看"},
    {"make", "做 使"},     {"work", "工作"},       {"house", "房子 房屋"},
    {"time", "时间"},      {"mr", "先生"},         {"in", "在 在…里"},
    {"on", "在…上 上"},    {"with", "和 用"},      {"for", "为 给"},
    {"at", "在"},          {"from", "从"},         {"and", "和"},
    {"but", "但是 可是"},  {"or", "或者 还是"},    {"if", "如果"},
    {"because", "因为"},   {"so", "所以 这么"},    {"can", "能 可以"},
    {"will", "将 会"},     {"should", "应该"},     {"must", "必须"},
    {"talk", "说话 谈"},   {"nothing", "没有什么"}, {"kind", "种类"},
    {"beautiful", "美丽 漂亮"}, {"woman", "女人 妇女"}, {"eye", "眼睛"},
    {"sad", "悲伤 难过"},  {"money", "钱"},        {"moon", "月亮"},
    {"run", "跑 奔跑 运行"},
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

}  // namespace glossa::lxd_build
