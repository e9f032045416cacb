/*
 * Runs the checker once on a single, correctly answered test and checks exit status, console
 * output and grade file.
 */
#include <gtest/gtest.h>

#include "support/Sandbox.h"

TEST(Smoke, CorrectOutputScoresOne) {
    Sandbox box;
    box.PutTestFile("verseny.dat", CrLf({"1", "ABC", "1", "1", "1", "1"}));
    box.PutTestFile("ABC.be1", CrLf({"5 3 0"}));
    box.PutTestFile("ABC.ki1", CrLf({"1 2 3"}));
    box.PutWorkFile("ABC.exe", "");
    // 18 ticks x 5 / 91 is about 0.99 seconds, just inside the limit of 1.
    box.PutWorkFile("ABC.st1", TimeFile(18));
    box.PutWorkFile("ABC.ki1", CrLf({"3 1 2"}));
    CheckerRun run = box.Run();
    EXPECT_EQ(run.ExitStatus, 0);
    EXPECT_EQ(run.StdOut, "");
    EXPECT_EQ(box.ReadWorkFile("ABC.grd"), CrLf({"  1", " 1.1 HELYES", "18 "}));
}
