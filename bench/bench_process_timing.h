// Clock, machine load and run statistics of the whole-process benchmark.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace ProcessBench {

// Milliseconds on CLOCK_MONOTONIC, the clock behind the app's "%{time boot}" log stamps.
double nowMs();
// Sleeps until `deadlineMs` on the clock of nowMs(); returns at once if it has passed.
void sleepUntil(double deadlineMs);
// The whole text of a file; empty when it cannot be read.
std::string readText(const std::string &path);
// The 1, 5 and 15 minute load averages as /proc/loadavg gives them.
std::string loadAverage();

struct Summary
{
    size_t count = 0;
    double median = 0, min = 0, max = 0, q1 = 0, q3 = 0;
};

// Median, extremes and quartiles of `values`; all zero when there are none.
Summary summarize(std::vector<double> values);
// Prints the heading of a table of summaries, `what` naming its rows and unit.
void printSummaryHeader(const std::string &what);
// Prints one table row: the summary of `values` under `label`.
void printSummaryRow(const std::string &label, const std::vector<double> &values);
// Prints one row of a table against a goal: the summary of `values` under `label`, padded to
// `labelWidth`, and whether the median is below `goalMs`.
void printGoalRow(const char *label, int labelWidth, const std::vector<double> &values, double goalMs);

} // namespace ProcessBench
