// Readable names for parameterised cases, so that a failing case says which
// one it is instead of its index and a dump of its bytes.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace bh::testing {

// Letters and digits kept, a minus sign before a digit spelt "minus", every
// other run of characters one underscore (none at either end).
inline std::string caseName(std::string_view text) {
  std::string name;
  bool gap = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const bool minus = c == '-' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]));
    if (!std::isalnum(c) && !minus) {
      gap = true;
      continue;
    }
    if (gap && !name.empty()) name += '_';
    gap = false;
    if (minus) {
      name += "minus";
    } else {
      name += static_cast<char>(c);
    }
  }
  return name.empty() ? "empty" : name;
}

// Names each case by its `what`.
struct ByWhat {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return caseName(info.param.what);
  }
};

// Names each case by the text the parameter is (a string) or prints as.
struct ByText {
  template <class Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
    if constexpr (std::is_convertible_v<Param, std::string_view>) {
      return caseName(info.param);
    } else {
      return caseName(::testing::PrintToString(info.param));
    }
  }
};

}  // namespace bh::testing
