// The whole result of a contest as one JSON document (UTF-8): the tasks with
// their tests, rows and maximum scores; the contestants in the standings'
// order, each with every task's tests and rows (score, verdict, message,
// time); the failed runs with their reasons. The README describes it field
// by field.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "report/Standings.h"

namespace report {

// A JSON string literal of UTF-8 text: quote, backslash and every byte
// below 0x20 escaped.
std::string JsonString(const std::string &utf8);

void WriteJson(std::ostream &out, const std::vector<TaskTable> &tasks, const std::vector<Standing> &standings);

}  // namespace report
