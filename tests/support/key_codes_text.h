// The tests' way of writing and showing PC key codes.
#pragma once

#include <string>

#include "console/key_codes.h"

namespace rose {

// In each test's own unnamed namespace, as they were written there: the
// name Extended stands for the codes of an extended key, in front of the
// real type of the same name.
namespace {

inline KeyCodes None() { return {}; }
inline KeyCodes Char(Byte code) { return CharacterKey(code); }
inline KeyCodes Extended(Byte scan) { return {{0, scan}, 2}; }

// The codes as "{0 72}".
inline std::string Show(const KeyCodes& key) {
  std::string text;
  for (int i = 0; i < key.count; ++i) text += (i ? " " : "") + std::to_string(key.code[i]);
  return "{" + text + "}";
}

}  // namespace

}  // namespace rose
