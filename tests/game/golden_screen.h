// Golden screens: the console's rows 1 to 24, characters and colours, kept
// under tests/game/golden/ as a pair of readable files per screen:
//   NAME.txt      the 24 rows in UTF-8 (CP437 glyphs), trailing blanks cut;
//   NAME.colours  a legend ("symbol attribute-in-hex description" per line),
//                 a blank line, then the 24 rows as symbols, one per cell;
//                 a cell past the end of its row is light grey on black.
// BH_UPDATE_GOLDEN=1 in the environment writes the pair from the console
// instead of comparing (then read the new files before committing them).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "platform/text_console.h"

namespace bh::golden {

inline constexpr int screenRows = 24;
inline constexpr std::uint8_t plainAttr = 0x07;
inline constexpr std::string_view symbols =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

inline std::filesystem::path goldenDir() {
  return std::filesystem::path(BH_TESTS_DIR) / "game/golden";
}

inline std::string colourName(int c) {
  static const char* const names[16] = {
      "black",      "blue",        "green",     "cyan",          "red",       "magenta",
      "brown",      "light grey",  "dark grey", "light blue",    "light green", "light cyan",
      "light red",  "light magenta", "yellow",  "white"};
  return names[c & 15];
}

inline std::string describe(std::uint8_t attr) {
  std::string d = colourName(attr & 15) + " on " + colourName((attr >> 4) & 7);
  if (attr & 0x80) d += ", blinking";
  return d;
}

inline std::string rtrim(std::string s, char blank) {
  while (!s.empty() && s.back() == blank) s.pop_back();
  return s;
}

inline std::string textOf(const TextConsole& console) {
  std::string out;
  for (int row = 1; row <= screenRows; ++row) {
    std::string line;
    for (int column = 1; column <= TextConsole::columns; ++column) {
      appendUtf8(line, cp437ToUnicode(console.cell(column, row).ch));
    }
    out += rtrim(line, ' ') + "\n";
  }
  return out;
}

inline std::string hex(std::uint8_t attr) {
  static const char digits[] = "0123456789ABCDEF";
  return {digits[attr >> 4], digits[attr & 15]};
}

inline std::string coloursOf(const TextConsole& console) {
  std::map<std::uint8_t, char> symbolOf{{plainAttr, '.'}};
  std::vector<std::uint8_t> order;
  std::string rows;
  for (int row = 1; row <= screenRows; ++row) {
    std::string line;
    for (int column = 1; column <= TextConsole::columns; ++column) {
      std::uint8_t attr = console.cell(column, row).attr;
      auto it = symbolOf.find(attr);
      if (it == symbolOf.end()) {
        char s = order.size() < symbols.size() ? symbols[order.size()] : '?';
        it = symbolOf.emplace(attr, s).first;
        order.push_back(attr);
      }
      line += it->second;
    }
    rows += rtrim(line, '.') + "\n";
  }
  std::string legend = std::string(". ") + hex(plainAttr) + " " + describe(plainAttr) + "\n";
  for (std::uint8_t attr : order) {
    legend += std::string(1, symbolOf[attr]) + " " + hex(attr) + " " + describe(attr) + "\n";
  }
  return legend + "\n" + rows;
}

inline std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The first differing line of two texts, for a readable failure.
inline std::string firstDifference(const std::string& want, const std::string& got) {
  std::istringstream a(want), b(got);
  std::string la, lb;
  for (int n = 1;; ++n) {
    bool ha = static_cast<bool>(std::getline(a, la));
    bool hb = static_cast<bool>(std::getline(b, lb));
    if (!ha && !hb) return "identical";
    if (!ha || !hb || la != lb) {
      return "line " + std::to_string(n) + "\n  golden: " + (ha ? la : "<none>") +
             "\n  screen: " + (hb ? lb : "<none>");
    }
  }
}

inline ::testing::AssertionResult matchesGolden(const TextConsole& console, const std::string& name) {
  const auto dir = goldenDir();
  const std::string text = textOf(console), colours = coloursOf(console);
  const char* update = std::getenv("BH_UPDATE_GOLDEN");
  if (update && std::string_view(update) == "1") {
    std::filesystem::create_directories(dir);
    std::ofstream(dir / (name + ".txt"), std::ios::binary) << text;
    std::ofstream(dir / (name + ".colours"), std::ios::binary) << colours;
    return ::testing::AssertionSuccess() << "written";
  }
  if (!std::filesystem::exists(dir / (name + ".txt"))) {
    return ::testing::AssertionFailure() << "no golden screen " << name;
  }
  const std::string wantText = readFile(dir / (name + ".txt"));
  const std::string wantColours = readFile(dir / (name + ".colours"));
  if (wantText != text) {
    return ::testing::AssertionFailure() << name << ".txt differs at " << firstDifference(wantText, text);
  }
  if (wantColours != colours) {
    return ::testing::AssertionFailure() << name << ".colours differs at "
                                         << firstDifference(wantColours, colours);
  }
  return ::testing::AssertionSuccess();
}

}  // namespace bh::golden
