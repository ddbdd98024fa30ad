/*
 * Pins down the grammar of language files in tables of input and expected result: finding keys in
 * TMemIniFile, reading integers, and decoding backslash escapes. An empty optional means that the
 * key is missing or its value isn't a valid integer, which lets callers tell that from an empty
 * text.
 */
#include "lang/Escapes.h"
#include "lang/MemIniFile.h"
#include "tests/support/Support.h"

namespace plindo {
namespace {

using namespace std::string_literals;

TEST(Syntax, FindsTheValueOfAKey) {
  // The last duplicate key wins, but a repeated section replaces the earlier one whole, so k is
  // lost after [s]. An unclosed [T is no header and leaves S open. A zero byte ends the text,
  // which hides the second k.
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"[S]\r\nk=v\r\n", "v"},
      {"[S]\rk=v\rx=y", "v"},
      {"\t [ s ] \n \x01K\t= a = b \x1F\n", "a = b"},
      {"[S]\nk=", ""},
      {"[S]\nk=\xA1\xA1\xD6", "\xA1\xA1\xD6"},
      {"[S]\nk=1\nK=2", "2"},
      {"[S]\nk=1\n[T]\nk=2", "1"},
      {"[S]\nk=1\n[T\nk=2", "2"},
      {"[S]\nk=a\0b\nk=c"s, "a"},
      {"[S]\nk=1\n[s]\nx=2", {}},
      {"k=v\n[S]", {}},
      {"[S]\n ;k=v\nk", {}},
      {"[S] x\nk=v", {}},
      {"[\n]\n[]\n=", {}},
      {"", {}},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(TMemIniFile(text).ReadString("S", "k"), value) << text;
  EXPECT_FALSE(TMemIniFile("[S]\n;k=v").ReadString("S", ";k"));
}

TEST(Syntax, ReadsIntegers) {
  // A leading zero doesn't mean octal. Hexadecimal may fill all 32 bits, so $FFFFFFFF is -1, while
  // decimal must fit a signed int.
  const std::pair<std::string, std::optional<int>> cases[] = {{"12", 12},
                                                              {"-3", -3},
                                                              {"+3", 3},
                                                              {"010", 10},
                                                              {"0x0A", 10},
                                                              {"0Xa", 10},
                                                              {"$C", 12},
                                                              {"$FFFFFFFF", -1},
                                                              {"-2147483648", INT_MIN},
                                                              {"2147483648", {}},
                                                              {"$100000000", {}},
                                                              {"ten", {}},
                                                              {"9pt", {}},
                                                              {"$", {}},
                                                              {"--1", {}},
                                                              {"", {}}};
  for (const auto& [text, value] : cases)
    EXPECT_EQ(TMemIniFile("[S]\nk=" + text).ReadInteger("S", "k"), value) << text;
}

TEST(Syntax, DecodesEscapes) {
  // Unknown escapes keep their backslash. \x takes at most two digits and octal at most three, so
  // \x414 is A and 4, and \0101 is a backspace and 1. Decoded text isn't scanned again: \134n
  // stays a backslash and n.
  const std::pair<std::string, std::string> cases[] = {
      {R"(\"\'\?\\\a\b\f\n\r\t\v)", "\"'?\\\a\b\f\n\r\t\v"},
      {R"(a\qb\X41\8\e)", R"(a\qb\X41\8\e)"},
      {R"(end\)", R"(end\)"},
      {R"(\\n)", R"(\n)"},
      {R"(\x41B\x414\x9z\xfF)", "ABA4\tz\xFF"},
      {R"(\xg\x-1\x\n\x)", "\\xg\\x-1\\x\n\\x"},
      {R"(\101\1012\0101\18\377\0)",
       "AA2\b1\x01"
       "8\xFF\0"s},
      {R"(\134n)", R"(\n)"},
      // The second byte of this character is a backslash.
      {"\x95\\n", "\x95\n"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(DecodeEscapes(value), text) << value;
  // Octal 777 is 511, above the 255 that a byte can hold.
  EXPECT_THROW(DecodeEscapes(R"(\777)"), EJclError);
  EXPECT_EQ(ErrorOf([] { DecodeEscapes(R"(a\400)"); }), "0x8000FFFF: Numeric constant too large.");
}

}  // namespace
}  // namespace plindo
