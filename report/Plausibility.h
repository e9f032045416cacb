// What a checker can have written, beyond the layout: a grade file laid out
// correctly can still hold results that no checker produces (a score above
// the task's maximum, points beside "no program file", another task's number
// of tests). Such a file is not believed.
#pragma once

#include <string>

#include "report/ContestFile.h"
#include "report/GradeLayout.h"

namespace report {

// Why no checker can have written this grade file, in words beginning with
// the kind of fault ("implausible score: ...", "wrong test count: ...",
// "wrong row count: ..."); empty when a checker can have. With the task's
// section of the contest file, the counts and every score's maximum are
// checked too; without it, what the file alone shows.
std::string ImplausibleContent(const GradeFile &grade, const ContestTask *task);

}  // namespace report
