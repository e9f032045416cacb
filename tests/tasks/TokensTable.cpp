// checker-tokens: the same tokens, the same bytes, in the same order.
#include "kit/TaskKit.h"

#include "checker/Messages.h"

namespace {

using task_kit::Lines;

// The one maximum score, 5, is written out again in Correct below, so the two must change
// together.
const task_kit::Task Tokens{"checker-tokens", {5}};

// Rows vary this line one token or byte at a time; its 0xE1 bytes put values above 0x7F into the
// comparison.
const std::string Expected = Lines({"tea 42 cs\xE1sz\xE1r"});
// Against 600 'x' bytes it differs only in byte 600, inside the third part (bytes 511 to 600), so
// a comparison that stopped after 510 equal bytes would wrongly pass.
const std::string Long = std::string(599, 'x') + "y";  // three parts of a token: 255, 255 and 90 bytes

// 50,000 short tokens, 200 KiB: more than one read buffer.
std::string ManyTokens() {
    std::string text;
    for (int i = 0; i < 50000; ++i) text += (i % 7 == 0 ? "ab\r\n" : "cd ");
    return text;
}
const std::string Many = ManyTokens();

// The grade file of a test that scored score with message.
std::vector<std::string> Grade(const char *score, const std::string &message) { return {score, " 1.1 " + message, "18 "}; }
const std::vector<std::string> Correct = Grade("  5", MessageCorrect);
const std::vector<std::string> Wrong = Grade("  0", MessageWrong);
const std::vector<std::string> TooMany = Grade("  0", MessageTooMany);
const std::vector<std::string> TooFew = Grade("  0", MessageTooFew);

const task_kit::Case Cases[] = {
    {"TheSameLine", "", Expected, Expected, Correct},
    {"OtherBlanksAndLineEnds", "", Expected, "\r\n  tea\t42\n\x01" "cs\xE1sz\xE1r", Correct},
    {"OneTokenALine", "", Expected, Lines({"tea", "42", "cs\xE1sz\xE1r", "", ""}), Correct},
    {"NothingBehind0x1AIsRead", "", Expected, "tea 42 cs\xE1sz\xE1r\x1A more", Correct},
    {"AnotherOrder", "", Expected, Lines({"42 tea cs\xE1sz\xE1r"}), Wrong},
    {"LetterCaseCounts", "", Expected, Lines({"Tea 42 cs\xE1sz\xE1r"}), Wrong},
    {"AByteAbove0x7FCounts", "", Expected, Lines({"tea 42 cs\xA0sz\xE1r"}), Wrong},
    {"NumbersCompareAsBytes", "", Expected, Lines({"tea 042 cs\xE1sz\xE1r"}), Wrong},
    {"TwoTokensJoined", "", Expected, Lines({"tea42 cs\xE1sz\xE1r"}), Wrong},
    {"ATokenSplit", "", Expected, Lines({"tea 4 2 cs\xE1sz\xE1r"}), Wrong},
    {"AWrongTokenDecidesBeforeTheEnd", "", Expected, Lines({"tea 43"}), Wrong},
    {"OneTokenMore", "", Expected, Lines({"tea 42 cs\xE1sz\xE1r", "."}), TooMany},
    {"OneTokenFewer", "", Expected, Lines({"tea 42"}), TooFew},
    {"0x1ABeforeTheLastToken", "", Expected, "tea 42 \x1A" "cs\xE1sz\xE1r", TooFew},
    {"EmptyOutput", "", Expected, "", TooFew},
    {"BlanksOnly", "", Expected, Lines({" ", "\t"}), TooFew},
    {"NothingExpectedNothingGiven", "", Lines({""}), " \r\n", Correct},
    {"NothingExpectedATokenGiven", "", "", "0", TooMany},
    {"ALongTokenAlike", "", Lines({Long, "z"}), Lines({Long, "z"}), Correct},
    {"ALongTokenDiffersInItsLastByte", "", Lines({Long}), Lines({std::string(600, 'x')}), Wrong},
    {"ALongTokenOneByteShorter", "", Lines({Long}), Lines({Long.substr(1)}), Wrong},
    {"ALongTokenOneByteLonger", "", Lines({Long}), Lines({"x" + Long}), Wrong},
    {"ATokenOfOnePartAgainstOneOfTwo", "", Lines({std::string(255, 'x')}), Lines({std::string(256, 'x')}), Wrong},
    {"SixteenMiBOfBlanksBetweenTokens", "", Expected, "tea" + std::string(16 << 20, ' ') + "42\r\ncs\xE1sz\xE1r",
     Correct},
    // A byte-order mark at the start of either output is no token; anywhere
    // else, or cut short, it is token bytes as any others.
    {"AByteOrderMarkBeforeTheOutput", "", Expected, "\xEF\xBB\xBF" + Expected, Correct},
    {"AByteOrderMarkBeforeTheExpectedOutput", "", "\xEF\xBB\xBF" + Expected, Expected, Correct},
    {"AByteOrderMarkAloneIsAnEmptyOutput", "", Lines({""}), "\xEF\xBB\xBF", Correct},
    {"AByteOrderMarkAfterABlank", "", Expected, " \xEF\xBB\xBF" + Expected, Wrong},
    {"AByteOrderMarkAfterTheFirstToken", "", Expected, Lines({"tea \xEF\xBB\xBF" "42 cs\xE1sz\xE1r"}), Wrong},
    {"TwoBytesOfAByteOrderMark", "", Expected, "\xEF\xBB" + Expected, Wrong},
    // Bytes alike in both outputs are passed in bulk: up to the last blank
    // before they differ, never into a token that goes on differently, and
    // over more than a read buffer (128 KiB).
    {"AlikeUpToTheLastByte", "", Expected, "tea 42 cs\xE1sz\xE1R\r\n", Wrong},
    {"AlikeUpToAnExtraByte", "", Expected, "tea 42 cs\xE1sz\xE1rr\r\n", Wrong},
    {"AlikeUpToTheLineEnd", "", Expected, "tea 42 cs\xE1sz\xE1r\n", Correct},
    {"AlikeUpToTheTextEnd", "", Expected + "\x1A" "x", Expected + "\x1A" "y", Correct},
    {"AlikeOverMoreThanABufferThenALastByteDiffers", "", Lines({Many, "tea"}), Lines({Many, "tee"}), Wrong},
    {"AlikeOverMoreThanABufferThenOtherLineEnds", "", Lines({Many, "tea"}), Many + "\ntea\n", Correct},
    {"ATokenAcrossTheEndOfABuffer", "", Lines({std::string(131070, ' ') + "tea 42"}),
     Lines({std::string(131070, ' ') + "tea 43"}), Wrong},
    {"ALongTokenAlikeInAnotherLayout", "", Lines({Long, "z"}), "  " + Long + " z", Correct},
};

TASK_TABLE(Tokens, Cases);

// The settings file lets letters compare without their case (a..z alike
// A..Z, bytes above 0x7F as they are).
const task_kit::Task AnyCase{"checker-tokens", {5}, "ABC", "case-insensitive yes\n"};

const task_kit::Case AnyCaseCases[] = {
    {"LettersInAnotherCase", "", Expected, Lines({"TEA 42 CS\xE1SZ\xE1R"}), Correct},
    {"AnAccentedLetterInAnotherCase", "", Expected, Lines({"tea 42 cs\xC1sz\xE1r"}), Wrong},
    {"ALongTokenInAnotherCase", "", Lines({Long}), Lines({std::string(599, 'X') + "Y"}), Correct},
    {"ALongTokenInAnotherCaseThatDiffers", "", Lines({Long}), Lines({std::string(599, 'X') + "Z"}), Wrong},
    {"OneTokenMoreInAnyCase", "", Expected, Lines({"tea 42 cs\xE1sz\xE1r X"}), TooMany},
};

TASK_TABLE(AnyCase, AnyCaseCases);

// "no" is the default, written out.
const task_kit::Task ExactCase{"checker-tokens", {5}, "ABC", "case-insensitive NO\r\n"};

const task_kit::Case ExactCaseCases[] = {
    {"LetterCaseCounts", "", Expected, Lines({"Tea 42 cs\xE1sz\xE1r"}), Wrong},
};

TASK_TABLE(ExactCase, ExactCaseCases);

}  // namespace
