/*
 * Looks up a simplified character in a fixed table that pairs it with one numbered pinyin reading
 * and, for some characters, an English word. The table's comment marks the last two entries as
 * characters with a single reading.
 */
#include "tools/lxd_build/sources/rules/common_readings.h"

namespace glossa::lxd_build {
namespace {

constexpr CommonReading kCommonReadings[] = {
    {"都", "dou1"},
    {"没", "mei2"},
    {"着", "zhe5"},
    {"干", "gan4", "to do"},
    {"重", "zhong4", "heavy"},
    {"长", "chang2", "long"},
    {"还", "hai2"},
    {"行", "xing2", "OK"},
    {"差", "cha4"},
    {"了", "le5"},
    {"得", "de2"},
    {"地", "di4"},
    {"觉", "jue2"},
    {"为", "wei4"},
    {"只", "zhi3"},
    {"种", "zhong3"},
    {"好", "hao3"},
    {"要", "yao4"},
    {"会", "hui4"},
    {"看", "kan4"},
    {"当", "dang1"},
    {"中", "zhong1"},
    {"大", "da4"},
    {"少", "shao3"},
    {"更", "geng4"},
    {"便", "bian4"},
    {"难", "nan2"},
    {"几", "ji3"},
    {"将", "jiang1"},
    {"处", "chu4"},
    {"空", "kong1"},
    {"倒", "dao4"},
    {"调", "diao4"},
    {"教", "jiao1"},
    {"朝", "chao2"},
    {"相", "xiang1"},
    {"背", "bei4"},
    {"正", "zheng4"},
    {"乐", "le4"},
    {"发", "fa1"},
    {"分", "fen1"},
    {"数", "shu4"},
    {"落", "luo4"},
    {"和", "he2"},
    // One reading, but the everyday meaning is not the first gloss.
    {"月", "yue4", "month"},
    {"热", "re4", "hot"},
};

}  // namespace

// Scans the table in order and returns a pointer into the static table, which stays valid for the
// whole run, or nullptr when the character is absent. Only an exact whole-string match counts, so
// a two-character word finds nothing.
const CommonReading* FindCommonReading(std::string_view simplified) {
  for (const CommonReading& r : kCommonReadings) {
    if (r.simplified == simplified) return &r;
  }
  return nullptr;
}

}  // namespace glossa::lxd_build
