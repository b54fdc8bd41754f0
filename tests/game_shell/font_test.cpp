/*
 * Checks FontTileOf against a table: space gives tile 0, letters, digits and listed signs give
 * their tiles, and characters without one, including NUL and the byte 0xC8, give -1.
 */
#include "game/font.h"

#include <gtest/gtest.h>

namespace {

TEST(Font, CharacterTiles) {
  struct Case {
    char c;
    int tile;
  } cases[] = {
      {' ', 0},  {'A', 1},  {'Z', 26}, {'0', 27},  {'9', 36}, {'.', 37},  {',', 38},
      {':', 39}, {';', 40}, {'^', 41}, {'a', 43},  {'z', 68}, {'!', 70},  {'?', 71},
      {'#', 72}, {'$', 73}, {'%', 74}, {'&', 75},  {'_', 76}, {'(', 77},  {')', 78},
      {'<', 79}, {'>', 80}, {'/', 81}, {'*', 82},  {'-', 83}, {'+', 84},  {'=', 85},
      {'"', -1}, {'@', -1}, {'[', -1}, {'\'', -1}, {'~', -1}, {'\t', -1},
  };
  for (const Case& c : cases) EXPECT_EQ(FontTileOf(static_cast<unsigned char>(c.c)), c.tile) << c.c;
  EXPECT_EQ(FontTileOf(0), -1);
  EXPECT_EQ(FontTileOf(0xC8), -1);
}

}  // namespace
