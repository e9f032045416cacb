// checker-tokens: the same tokens, the same bytes, in the same order.
#include "kit/TaskKit.h"

#include "checker/Messages.h"

namespace {

using task_kit::Lines;

const task_kit::Task Tokens{"checker-tokens", {5}};

const std::string Expected = Lines({"tea 42 cs\xE1sz\xE1r"});
const std::string Long = std::string(599, 'x') + "y";  // three parts of a token: 255, 255 and 90 bytes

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
};

TASK_TABLE(Tokens, Cases);

}  // namespace
