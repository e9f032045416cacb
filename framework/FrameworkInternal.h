// Run state that only the framework itself uses: the contest file while
// start-up reads it, and which file it was, the grade file while it is
// written, the scratch record that the contest file's other sections are
// read into, and the stock judgments' settings. Global like the rest of the
// run state, so that nothing is allocated; the whole-run fuzz target resets
// it between runs. The checker never includes this header.
#pragma once

#include "framework/Framework.h"
#include "framework/TaskSettings.h"

extern TextFile ContestFile;
// Taken when the contest file is opened; no contestant's output may be it.
extern FileIdentity ContestIdentity;
extern TextFile GradeFile;
extern TaskRecord OtherTask;

// The stock judgments' settings (framework/TaskSettings.cpp): as read, once
// StockSettingsRead is set, the file while it is read, and every default.
extern TaskSettings StockSettings;
extern bool StockSettingsRead;
extern TextFile StockSettingsFile;
extern const TaskSettings DefaultStockSettings;
