/*
 * Reads the clock and small text files, and turns lists of run times into table rows. Each row
 * printer passes its values to summarize(), which sorts a copy and takes the median and quartiles
 * from quantile(). No state is kept between calls, so the caller prints a heading before its rows.
 */
#include "bench_process_timing.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <thread>

namespace ProcessBench {

namespace {

// Interpolates linearly between the two nearest ranks. `sorted` must be ascending and not empty,
// since size() - 1 would wrap around at zero. For 10, 20, 30, 40 and q = 0.25 the position is
// 0.75, giving 10 + 10 * 0.75 = 17.5.
double quantile(const std::vector<double> &sorted, double q)
{
    const double position = q * double(sorted.size() - 1);
    const size_t below = size_t(std::floor(position));
    // At q = 1, or with a single value, there is no next element, so the last one is used.
    const size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (sorted[above] - sorted[below]) * (position - double(below));
}

} // namespace

// CLOCK_MONOTONIC, the clock behind the "%{time boot}" stamps of the app's log lines, so the
// app's own log lines can be placed on the same time axis as the fork.
double nowMs()
{
    timespec time = {};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return double(time.tv_sec) * 1e3 + double(time.tv_nsec) / 1e6;
}

void sleepUntil(double deadlineMs)
{
    const double left = deadlineMs - nowMs();
    // The cast drops fractions of a microsecond: 1.2345 ms left sleeps for at least 1234 us.
    if (left > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(long(left * 1000)));
}

std::string readText(const std::string &path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string loadAverage()
{
    std::string text = readText("/proc/loadavg");
    // Finds the third space, so "0.52 0.58 0.59 1/467 12345" is cut to "0.52 0.58 0.59". Empty
    // text stays empty: npos + 1 wraps to 0 and substr() accepts npos.
    const size_t third = text.find(' ', text.find(' ', text.find(' ') + 1) + 1);
    return text.substr(0, third);
}

Summary summarize(std::vector<double> values)
{
    Summary summary;
    // quantile(), front() and back() all need at least one value.
    if (values.empty())
        return summary;
    std::sort(values.begin(), values.end());
    summary.count = values.size();
    summary.median = quantile(values, 0.5);
    summary.min = values.front();
    summary.max = values.back();
    summary.q1 = quantile(values, 0.25);
    summary.q3 = quantile(values, 0.75);
    return summary;
}

void printSummaryHeader(const std::string &what)
{
    std::printf("\n| %-52s | runs |     median |        min |        max | IQR (q1-q3)        |\n", what.c_str());
    std::printf("|%s|------|------------|------------|------------|--------------------|\n",
                std::string(54, '-').c_str());
}

void printGoalRow(const char *label, int labelWidth, const std::vector<double> &values, double goalMs)
{
    const Summary summary = summarize(values);
    // The count is tested first, because an empty summary has a median of 0 and would pass as
    // "met". A median equal to the goal is "MISSED".
    std::printf("| %-*s | %3zu | %8.1f | %8.1f | %8.1f | %8.1f-%-8.1f | %-10s |\n",
                labelWidth,
                label,
                summary.count,
                summary.median,
                summary.min,
                summary.max,
                summary.q1,
                summary.q3,
                summary.count == 0            ? "no runs"
                    : summary.median < goalMs ? "met"
                                              : "MISSED");
}

void printSummaryRow(const std::string &label, const std::vector<double> &values)
{
    const Summary s = summarize(values);
    std::printf("| %-52s | %4zu | %10.1f | %10.1f | %10.1f | %6.1f (%.1f-%.1f) |\n",
                label.c_str(),
                s.count,
                s.median,
                s.min,
                s.max,
                s.q3 - s.q1,
                s.q1,
                s.q3);
}

} // namespace ProcessBench
