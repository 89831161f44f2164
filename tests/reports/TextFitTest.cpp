/*
 * Checks the text-fitting helpers against a measure that makes each UTF-16 code unit 10 wide, so
 * every width can be worked out by hand. FitText returns how many leading code units fit strictly
 * inside a width, preferring a cut after a blank or after certain punctuation, and always taking
 * at least one whole character. WrapText builds on it to split a text into trimmed lines, also
 * breaking at the text's own line endings. Each case is a named table row, and the name becomes
 * the test's name.
 */
#include "reports/TextFit.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Every code unit is 10 wide, so a character written as a surrogate pair is 20 wide.
qreal TenEach(const QString& text)
{
    // Measures code units rather than characters, so a surrogate pair costs 20 and a combining
    // mark costs 10 on its own.
    return 10.0 * text.size();
}

// One FitText row: name is the gtest parameter name, so it must be a valid identifier and unique
// in the table; expected is a count of UTF-16 code units, not characters.
struct TFitCase
{
    const char* name;
    QString text;
    qreal width;
    int expected;
};

class FitTextTest : public ::testing::TestWithParam<TFitCase>
{
};

TEST_P(FitTextTest, FitsTheLeadingCharacters)
{
    const TFitCase& c = GetParam();
    // The text is streamed after the check so a failure shows which input went wrong, not only the
    // two counts.
    EXPECT_EQ(reports::FitText(c.text, c.width, TenEach), c.expected) << c.text.toStdString();
}

// Worked examples at 10 per unit: "hello world" at 90 fits 8 units ("hello wo", 80), then steps
// back past the blank to 6. "well-known fact" at 80 fits 7 and returns 5, just after the hyphen.
// "a" plus a surrogate pair at 25 returns 1, because the pair would bring the width to 30 and is
// never split. "e" with a combining accent at 5 returns 2: the one character forced in keeps its
// mark. The last row has no blanks, so 35 cuts after 3 characters (30).
INSTANTIATE_TEST_SUITE_P(
    Cases, FitTextTest,
    ::testing::Values(TFitCase{"Empty", QString(), 100, 0}, TFitCase{"FitsWhole", QStringLiteral("hello"), 60, 5},
                      // Narrower than the width, strictly.
                      TFitCase{"ExactWidthDoesNotFit", QStringLiteral("hello"), 50, 4},
                      TFitCase{"BackToTheLastBlank", QStringLiteral("hello world"), 90, 6},
                      TFitCase{"AfterAHyphen", QStringLiteral("well-known fact"), 80, 5},
                      TFitCase{"AfterASlash", QStringLiteral("and/or more"), 55, 4},
                      TFitCase{"AfterAComma", QStringLiteral("one,two"), 55, 4},
                      TFitCase{"AfterAFullStop", QStringLiteral("end.start"), 65, 4},
                      TFitCase{"AfterAnAmpersand", QStringLiteral("Tom&Jerry"), 55, 4},
                      TFitCase{"BeforeAParenthesis", QStringLiteral("abcd(ef)"), 45, 4},
                      TFitCase{"BeforeABrace", QStringLiteral("abcd{ef}"), 45, 4},
                      TFitCase{"NoBreakCutsHard", QStringLiteral("abcdefghij"), 55, 5},
                      TFitCase{"BreakOnlyPastTheFitCutsHard", QStringLiteral("abcdefgh ij"), 55, 5},
                      // Even a column too narrow for one character takes one.
                      TFitCase{"NothingFitsGivesOne", QStringLiteral("abc"), 5, 1},
                      TFitCase{"NegativeWidthGivesOne", QStringLiteral("abc"), -40, 1},
                      TFitCase{"SurrogatePairStaysWhole", QStringLiteral("a\U00020000b"), 25, 1},
                      TFitCase{"NarrowColumnTakesTheWholePair", QStringLiteral("\U00020000x"), 5, 2},
                      TFitCase{"CombiningMarkStaysWithItsLetter", QStringLiteral("e\u0301f"), 5, 2},
                      TFitCase{"CjkCutsBetweenCharacters", QStringLiteral("\u65e5\u672c\u8a9e\u306e\u6587"), 35, 3}),
    [](const ::testing::TestParamInfo<TFitCase>& info) { return std::string(info.param.name); });

// One WrapText row: expected lists every line in order, trimmed, with no line breaks left in them.
struct TWrapCase
{
    const char* name;
    QString text;
    qreal width;
    QStringList expected;
};

class WrapTextTest : public ::testing::TestWithParam<TWrapCase>
{
};

TEST_P(WrapTextTest, WrapsIntoLines)
{
    const TWrapCase& c = GetParam();
    EXPECT_EQ(reports::WrapText(c.text, c.width, TenEach), c.expected);
}

// "gamma delta" is 110 wide, not strictly under 110, so it breaks before "delta". A width of 0
// still yields one character per line, so wrapping always moves forward. In the last row, 45
// allows 4 units: "R&D " is cut at the blank and trimmed, the quoted word is cut hard after 4, and
// joining the lines with the dropped blanks gives back the input.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrapTextTest,
    ::testing::Values(TWrapCase{"EmptyIsOneEmptyLine", QString(), 100, {QString()}},
                      TWrapCase{"Trimmed", QStringLiteral("  padded  "), 100, {QStringLiteral("padded")}},
                      TWrapCase{"AtWordBreaks",
                                QStringLiteral("alpha beta gamma delta"),
                                110,
                                {QStringLiteral("alpha beta"), QStringLiteral("gamma"), QStringLiteral("delta")}},
                      TWrapCase{"LongWordCutHard",
                                QStringLiteral("abcdefghijkl"),
                                45,
                                {QStringLiteral("abcd"), QStringLiteral("efgh"), QStringLiteral("ijkl")}},
                      TWrapCase{"HyphenKeptOnTheFirstLine",
                                QStringLiteral("well-known"),
                                80,
                                {QStringLiteral("well-"), QStringLiteral("known")}},
                      TWrapCase{"OwnLineBreaks",
                                QStringLiteral("first\r\nsecond\nthird\rfourth"),
                                200,
                                {QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third"),
                                 QStringLiteral("fourth")}},
                      TWrapCase{"TooNarrowOneCharacterPerLine",
                                QStringLiteral("abc"),
                                0,
                                {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
                      TWrapCase{"NoCharacterLost",
                                QStringLiteral("R&D \"quoted\" x"),
                                45,
                                {QStringLiteral("R&D"), QStringLiteral("\"quo"), QStringLiteral("ted\""),
                                 QStringLiteral("x")}}),
    [](const ::testing::TestParamInfo<TWrapCase>& info) { return std::string(info.param.name); });

} // namespace
