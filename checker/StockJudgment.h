// What the stock judgments (tasks/tokens, tasks/reals, tasks/rows) use
// beyond checker/Judgment.h, whose rules all hold for them too: reading an
// output as Linux programs write it and comparing two outputs in bulk
// (textfiles/OutputReading.h), and the task's settings file
// (framework/TaskSettings.h). A judgment calls SettingsOfTask as CheckTest
// starts, before it reads anything.
#pragma once

#include "checker/Judgment.h"
#include "framework/TaskSettings.h"
#include "textfiles/OutputReading.h"
