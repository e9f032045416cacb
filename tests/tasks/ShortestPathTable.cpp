// checker-shortestpath (task PATH): the right length scores half the row's
// maximum, a path of that length from s to t all of it.
#include "kit/TaskKit.h"

#include "checker/Messages.h"

namespace {

using task_kit::Lines;

const task_kit::Task Path{"checker-shortestpath", {10}, "PATH"};

// Four vertices; the shortest path from 1 to 4 is 1 2 4, of length 7.
const std::string Graph = Lines({"4 4", "1 2 3", "2 4 4", "1 3 1", "3 4 10", "1 4"});
// Edges 1-2 and 2-4 weigh 3 + 4 = 7, against 1 + 10 = 11 through vertex 3. Given as the
// contestant's output, this is the right length with no path, worth half.
const std::string Seven = Lines({"7"});

// Fits cases of one test only. With two tests the scores share a line, as do the times, so that
// case writes its lines out.
std::vector<std::string> Grade(const char *score, const std::string &message) { return {score, " 1.1 " + message, "18 "}; }
const std::vector<std::string> Correct = Grade(" 10", MessageCorrect);
const std::string NoPath = "HIBA: Nincs \xFAt";
// One message for two faults: 1 2 ends at vertex 2, while 1 3 4 does reach 4 but weighs 11 instead
// of 7.
const std::string NotToT = "HIBA: Az \xFAt nem t-be vezet, vagy nem ilyen hossz\xFA";

// An output is the length, the count of vertices, then the vertices. Step i leads from vertex i to
// the next: in 1 2 9 4 step 1 is an edge and step 2, from 2 to 9, is not. A count of 3 with two
// vertices behind it also fails at step 2 and keeps the half score, but a token too many loses
// that as well. Edges run both ways, so the edge 2 1 3 gives the path 1 2 its length 3. Half of 7
// is 3.
const task_kit::Case Cases[] = {
    {"TheShortestPath", Graph, Seven, Lines({"7", "3 1 2 4"}), Correct},
    {"OnOneLine", Graph, Seven, Lines({"7 3 1 2 4"}), Correct},
    {"TheLengthAlone", Graph, Seven, Seven, Grade("  5", NoPath)},
    {"APathOfNoVertex", Graph, Seven, Lines({"7", "0"}), Grade("  5", NoPath)},
    {"ALongerPath", Graph, Seven, Lines({"7", "3 1 3 4"}), Grade("  5", NotToT)},
    {"ANonEdge", Graph, Seven, Lines({"7", "2 1 4"}), Grade("  5", "HIBA: Az \xFAt 1. l\xE9p\xE9se nem \xE9l")},
    {"AVertexOutOfRange", Graph, Seven, Lines({"7", "4 1 2 9 4"}), Grade("  5", "HIBA: Az \xFAt 2. l\xE9p\xE9se nem \xE9l")},
    {"StartsElsewhere", Graph, Seven, Lines({"7", "2 2 4"}), Grade("  5", "HIBA: Az \xFAt nem s-ben indul")},
    {"EndsElsewhere", Graph, Seven, Lines({"7", "2 1 2"}), Grade("  5", NotToT)},
    {"APathCutShort", Graph, Seven, Lines({"7", "3 1 2"}), Grade("  5", "HIBA: Az \xFAt 2. l\xE9p\xE9se nem \xE9l")},
    {"TheWrongLength", Graph, Seven, Lines({"11", "3 1 3 4"}), Grade("  0", MessageWrong)},
    {"NotANumber", Graph, Seven, Lines({"seven"}), Grade("  0", MessageFormatError)},
    {"EmptyOutput", Graph, Seven, "", Grade("  0", MessageTooFew)},
    {"MoreAfterThePath", Graph, Seven, Lines({"7", "3 1 2 4 4"}), Grade("  0", MessageTooMany)},
    {"NoPathAtAll", Lines({"3 1", "1 2 5", "1 3"}), Lines({"-1"}), Lines({"-1"}), Correct},
    {"APathWhereThereIsNone", Lines({"3 1", "1 2 5", "1 3"}), Lines({"-1"}), Lines({"-1", "2 1 3"}),
     Grade("  0", MessageTooMany)},
    {"TheLighterOfTwoEdges", Lines({"2 2", "1 2 5", "2 1 3", "1 2"}), Lines({"3"}), Lines({"3", "2 1 2"}), Correct},
    {"FromAVertexToItself", Lines({"2 1", "1 2 5", "1 1"}), Lines({"0"}), Lines({"0", "1 1"}), Correct},
    // Half of an odd maximum is rounded down: test 2 of the case is worth 7.
    {"HalfOfEachTestsMaximum", Graph, Seven, Seven,
     {"  5  3", " 1.1 " + NoPath, " 2.1 " + NoPath, "18 18 "}, 0, 18, {{Graph, Seven, Seven, {7}}}},
    // Test material that breaks the task stops the run.
    {"AnEdgeOutOfRange", Lines({"4 1", "1 5 3", "1 4"}), Seven, Seven, {}, 201},
    {"AWeightOfZero", Lines({"2 1", "1 2 0", "1 2"}), Seven, Seven, {}, 201},
    {"NoEnds", Lines({"4 1", "1 2 3"}), Seven, Seven, {}, 100},
    {"NoExpectedLength", Graph, "", Seven, {}, 100},
    {"AnExpectedLengthBelowMinusOne", Graph, Lines({"-2"}), Seven, {}, 201},
};

TASK_TABLE(Path, Cases);

}  // namespace
