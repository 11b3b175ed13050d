// Decoding of the English part's slash-delimited phonetic code.
#include "dict/phonetic_code.h"

namespace glossa {

void DecodePhonetic(std::u16string* text) {
  size_t open = text->find(u'/');
  if (open == std::u16string::npos) return;
  (*text)[open] = u'[';
  const size_t p = text->find(u'/');
  if (p == std::u16string::npos) return;
  (*text)[p] = u']';
  if (p < 2) return;
  // Decoding runs from position 1 whatever the opening slash's position: a definition always
  // starts with its transcription.
  for (size_t i = 1; i < p; ++i) {
    for (const PhoneticCode& code : kPhoneticCodes) {
      if ((*text)[i] == code.code) {
        (*text)[i] = code.character;
        break;
      }
    }
  }
}

}  // namespace glossa
