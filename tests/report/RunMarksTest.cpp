// The marks beside the verdicts from run-contest's record: which ends and
// limits mark a test, and what is no record.
#include <gtest/gtest.h>

#include "report/RunMarks.h"

namespace {

struct MarksCase {
    const char *Name;
    const char *Record;
    int Tests;
    const char *Marks;
};

const MarksCase MarksCases[] = {
    {"EachKind",
     "run-contest record 1\n1 end=exit:0 limit=-\n2 end=signal:11 limit=-\n3 end=signal:9 limit=memory\n"
     "4 end=signal:9 limit=time\n5 end=lost limit=-\n6 end=exit:1 limit=processes\n7 end=signal:25 limit=output\n",
     7, " cmtc c"},  // the output limit ends the run by SIGXFSZ: a crash
    {"TestsNotInTheRecordUnmarked", "run-contest record 1\n2 end=signal:11 limit=-\n", 3, " c "},
    {"LinesOutsideTheTestsIgnored",
     "run-contest record 1\n0 end=signal:11 limit=-\n4 end=signal:11 limit=-\nx end=lost limit=-\n123 end=lost\n", 3,
     "   "},
    {"AnotherFirstLineIsNoRecord", "run-contest record 2\n1 end=signal:11 limit=-\n", 1, ""},
    {"EmptyIsNoRecord", "", 2, ""},
};

void PrintTo(const MarksCase &c, std::ostream *out) { *out << c.Name; }

class RunMarksTest : public testing::TestWithParam<MarksCase> {};
TEST_P(RunMarksTest, MarksOfTheRecord) {
    EXPECT_EQ(report::RunMarksOf(GetParam().Record, GetParam().Tests), GetParam().Marks);
}
INSTANTIATE_TEST_SUITE_P(Table, RunMarksTest, testing::ValuesIn(MarksCases),
                         [](const testing::TestParamInfo<MarksCase> &info) { return std::string(info.param.Name); });

TEST(RunMarks, RecordNameBesideTheGradeFile) {
    EXPECT_EQ(report::RunRecordName("ABC.grd"), "ABC.run");
    EXPECT_EQ(report::RunRecordName("Pqr.grd"), "Pqr.run");
}

}  // namespace
