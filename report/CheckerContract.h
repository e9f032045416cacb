// The checker's contract, as the organiser's tools read it: a task's limits
// (rows and tests), a file name's and a message's bytes, the names of the
// contest file and of a test's files, and the bytes of every message the
// checker records. Each is the checker's own constant, from the one place
// where it is written: framework/Contract.h (limits, names, the framework's
// messages), checker/Messages.h (the judgments' stock messages) and
// textfiles/TextTypes.h (the name and message limits). report/, contest/
// and runner/ include this header and write none of them again. Only
// constants come in: no code of the checker is linked.
#pragma once

#include "checker/Messages.h"
#include "framework/Contract.h"
#include "textfiles/TextTypes.h"

namespace report {

using ::MaxRows;
using ::MaxTests;

}  // namespace report
