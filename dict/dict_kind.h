// The two parts of the dictionary file and the kind of a typed query.
#pragma once

namespace glossa {

// 0: English headwords with Chinese definitions; 1: Chinese headwords with English definitions;
// -1: the query cannot be searched.
enum DictKind : int {
  kDictNone = -1,
  kDictEnglish = 0,
  kDictChinese = 1,
};

}  // namespace glossa
