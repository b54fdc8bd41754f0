#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "archive/format.h"

namespace {

archive::SearchName Name(const char* text, size_t* consumed = nullptr) {
  archive::SearchName n;
  memset(&n, 0xEE, sizeof n);
  size_t used = archive::MakeSearchName(text, &n);
  if (consumed) *consumed = used;
  return n;
}

struct FormCase {
  const char* text;
  size_t consumed;
  uint16_t wordCount;
  const char* form;  // the search form's bytes before its zero fill
};

const FormCase kFormCases[] = {
    {"abc", 3, 1, "ABC"},
    {"idle.png", 8, 3, "IDLE.PNG"},
    {"abcd", 4, 2, "ABCD"},          // exactly 4 bytes still needs a zero: two words
    {"", 0, 1, ""},
    {"dir\\file", 3, 1, "DIR"},      // a separator ends the component and is not consumed
    {"dir/file", 3, 1, "DIR"},
    {"\x95\x5C" "a", 3, 1, "\x95\x5C" "A"},  // 0x5C inside a Shift-JIS pair is not a separator
    {"\xE0/b", 3, 1, "\xE0/B"},  // nor is "/"
    {"x\x81", 2, 1, "X\x81"},        // a lead byte right before the end stands alone
    {"\xE9\x61q", 3, 1, "\xE9\x61Q"},  // the second byte of a pair is not upper-cased
};

TEST(SearchName, FormsAndConsumedLengths) {
  for (const FormCase& c : kFormCases) {
    size_t consumed;
    archive::SearchName n = Name(c.text, &consumed);
    SCOPED_TRACE(c.text);
    EXPECT_EQ(consumed, c.consumed);
    EXPECT_EQ(n.wordCount, c.wordCount);
    size_t length = strlen(c.form);
    std::string form(reinterpret_cast<const char*>(n.searchForm), n.wordCount * 4u);
    std::string expected(c.form, length);
    expected.resize(n.wordCount * 4u, '\0');
    EXPECT_EQ(form, expected);
    uint16_t sum = 0;
    for (size_t i = 0; i < length; ++i) sum = uint16_t(sum + uint8_t(expected[i]));
    EXPECT_EQ(n.byteSum, sum);
  }
}

TEST(SearchName, EqualityIgnoresAsciiCaseOnly) {
  EXPECT_TRUE(archive::SearchNamesEqual(Name("abc"), Name("ABC")));
  EXPECT_TRUE(archive::SearchNamesEqual(Name("Hit00.ogg"), Name("HIT00.OGG")));
  EXPECT_FALSE(archive::SearchNamesEqual(Name("abc"), Name("abcd")));
  // Same word count and byte sum, different words.
  archive::SearchName ab = Name("AB"), ba = Name("BA");
  EXPECT_EQ(ab.byteSum, ba.byteSum);
  EXPECT_FALSE(archive::SearchNamesEqual(ab, ba));
  // Non-ASCII letters keep their case.
  EXPECT_FALSE(archive::SearchNamesEqual(Name("\xE9\x61"), Name("\xE9\x41")));
}

TEST(SearchName, OverlongComponentMatchesNothing) {
  std::string longName(5000, 'a');
  size_t consumed;
  archive::SearchName n = Name(longName.c_str(), &consumed);
  EXPECT_EQ(consumed, longName.size());
  EXPECT_EQ(n.wordCount, 0);
  EXPECT_FALSE(archive::SearchNamesEqual(n, n));
  std::string fits(1023, 'b');
  EXPECT_EQ(Name(fits.c_str()).wordCount, 256);
}

}  // namespace
