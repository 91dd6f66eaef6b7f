/*
 * Produces the start-up, memory and idle sections by launching the app repeatedly with 1 and with
 * 20 notes and printing tables from the collected numbers. For start-up and memory, measureStartup
 * gathers one column per figure, which reportStartupAndMemory summarises and compares. For idle,
 * measureIdle samples the process twice during each launch through the whileRunning callback, and
 * printIdle writes a row per sampled run. Progress goes to stderr and the tables to stdout, so the
 * report can be redirected by itself.
 */
#include "bench_process_reports.h"

#include "bench_process_launch.h"
#include "bench_process_sampling.h"
#include "bench_process_timing.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace ProcessBench {

namespace {

// The printed labels spell out 20, and the per-window text spells out 19, so a change here has to
// be carried into those strings too.
constexpr int ManyNotes = 20;

// Each vector is one column with an entry per counted launch. The memory columns can be shorter
// than the timing ones, so the same index need not mean the same launch across them.
struct StartupFigures
{
    std::vector<double> firstMap, lastMap, firstPaint, lastPaint, rss, pss, uss, pssAnon, pssFile;
};

StartupFigures measureStartup(Bench &bench, const char *what, LaunchOptions options, int runs)
{
    StartupFigures figures;
    // One launch first, not counted: fills the shared caches and the page cache.
    bench.launch(options);
    for (int run = 0; run < runs; ++run) {
        const LaunchResult result = bench.launch(options);
        if (!result.ok) {
            reportFailure(what, result);
            continue;
        }
        figures.firstMap.push_back(result.firstMapMs);
        figures.lastMap.push_back(result.lastMapMs);
        figures.firstPaint.push_back(result.firstPaintMs);
        figures.lastPaint.push_back(result.lastPaintMs);
        // Memory is absent when it was not asked for or could not be read; the launch's times
        // count all the same.
        if (result.memory) {
            figures.rss.push_back(result.memory->rssMiB);
            figures.pss.push_back(result.memory->pssMiB);
            figures.uss.push_back(result.memory->ussMiB);
            figures.pssAnon.push_back(result.memory->pssAnonMiB);
            figures.pssFile.push_back(result.memory->pssFileMiB);
        }
        std::fprintf(stderr,
                     "  %s, run %d: mapped %.1f-%.1f ms, painted %.1f-%.1f ms\n",
                     what,
                     run + 1,
                     result.firstMapMs,
                     result.lastMapMs,
                     result.firstPaintMs,
                     result.lastPaintMs);
    }
    return figures;
}

std::vector<IdleRun> measureIdle(Bench &bench, LaunchOptions options, int runs, double afterMs, double idleMs)
{
    std::vector<IdleRun> results;
    for (int run = 0; run < runs; ++run) {
        // The callback refers to locals of this function, which is sound because `options` is this
        // function's own copy and goes no further than the launches below.
        options.whileRunning = [&](AppProcess &app, double shownAtMs, const std::vector<std::string> &) {
            sleepUntil(shownAtMs + afterMs);
            const ProcessSample before = sampleProcess(app.pid());
            // Both deadlines are counted from shownAtMs, so the time spent taking the first sample
            // does not push the second one back. Windows shown at 50000 with afterMs 3000 and
            // idleMs 10000 are sampled at 53000 and 63000.
            sleepUntil(shownAtMs + afterMs + idleMs);
            results.push_back(idleDelta(before, sampleProcess(app.pid())));
        };
        const LaunchResult result = bench.launch(options);
        // The failure is only reported: figures the callback has already stored stay in the
        // results, and a launch that never reached the callback adds none.
        if (!result.ok)
            reportFailure("idle", result);
    }
    return results;
}

void printIdle(const std::string &label, const std::vector<IdleRun> &runs)
{
    // The run column numbers the stored results, not the launches, so a launch that gave no sample
    // leaves no gap in the numbering.
    for (size_t i = 0; i < runs.size(); ++i) {
        const IdleRun &run = runs[i];
        std::printf("| %-5s | %3zu | %7zu | %6.0f | %6.2f | %7lld | %9lld | ",
                    label.c_str(),
                    i + 1,
                    run.threads,
                    run.cpuMs,
                    run.runMs,
                    run.wakeups,
                    run.preempted);
        // Joins the map's entries in order of thread name, with a comma before all but the first,
        // such as "app 3, render 1"; an empty list is printed as "none".
        std::string threads;
        for (const auto &[name, count] : run.wakeupsByThread)
            threads += (threads.empty() ? "" : ", ") + name + " " + std::to_string(count);
        std::string exited;
        for (const auto &[name, count] : run.exitedThreads)
            exited += (exited.empty() ? "" : ", ") + name + " x" + std::to_string(count);
        std::printf(
            "%s | %s |\n", threads.empty() ? "none" : threads.c_str(), exited.empty() ? "none" : exited.c_str());
    }
}

} // namespace

void reportStartupAndMemory(Bench &bench, int runs, bool cold)
{
    // An ordinary start also opens the main window; "--autostart" opens the note windows alone,
    // as at login, so that 1 and 20 notes differ only by note windows.
    LaunchOptions oneNote;
    oneNote.arguments = {"--autostart"};
    oneNote.measureMemory = true;
    LaunchOptions manyNotes;
    manyNotes.notes = ManyNotes;
    manyNotes.windows = ManyNotes;
    manyNotes.arguments = {"--autostart"};
    manyNotes.measureMemory = true;
    LaunchOptions coldOneNote = oneNote;
    // The cold launches are reported by their times alone, so the wait and the reading for memory
    // would be wasted on them.
    coldOneNote.measureMemory = false;
    coldOneNote.coldCache = true;

    const StartupFigures one = measureStartup(bench, "1 note", oneNote, runs);
    const StartupFigures many = measureStartup(bench, "20 notes", manyNotes, runs);
    // Without `cold` these launches are skipped altogether; the empty figures are not printed,
    // since the rows below test the same flag.
    const StartupFigures coldFigures
        = cold ? measureStartup(bench, "1 note, cold caches", coldOneNote, runs) : StartupFigures {};

    printSummaryHeader("start-up: fork -> window mapped / painted, ms");
    printSummaryRow("1 note, --autostart: window mapped", one.firstMap);
    printSummaryRow("1 note, --autostart: first frame painted", one.firstPaint);
    printSummaryRow("20 notes, --autostart: first window mapped", many.firstMap);
    printSummaryRow("20 notes, --autostart: all 20 windows mapped", many.lastMap);
    printSummaryRow("20 notes, --autostart: first window painted", many.firstPaint);
    printSummaryRow("20 notes, --autostart: all 20 windows painted", many.lastPaint);
    if (cold) {
        printSummaryRow("1 note, cold caches: window mapped", coldFigures.firstMap);
        printSummaryRow("1 note, cold caches: first frame painted", coldFigures.firstPaint);
    }

    printSummaryHeader("memory 3 s after the windows are painted, MiB");
    // Building std::pair from the literals turns both into const char *, which gives the two
    // entries one type despite their different lengths. The figures are held by pointer to avoid
    // copying all their columns.
    for (const auto &[label, figures] : {std::pair {"1 note", &one}, std::pair {"20 notes", &many}}) {
        printSummaryRow(std::string("RSS, ") + label, figures->rss);
        printSummaryRow(std::string("PSS, ") + label, figures->pss);
        printSummaryRow("  of which anonymous (heap, GL buffers)", figures->pssAnon);
        printSummaryRow("  of which file-backed (code, fonts)", figures->pssFile);
        printSummaryRow(std::string("USS (private to the process), ") + label, figures->uss);
    }
    // Taking the difference cancels what the app needs with a single note, leaving the cost of the
    // 19 further windows. PSS medians of 80 and 118 MiB give 38 / 19 = 2 MiB each.
    const auto perWindow = [&](std::vector<double> StartupFigures::*figure) {
        return (summarize(many.*figure).median - summarize(one.*figure).median) / (ManyNotes - 1);
    };
    std::printf("per extra note window (medians, (20 notes - 1 note) / 19): RSS %.2f MiB, PSS %.2f MiB (anonymous "
                "%.2f MiB), USS %.2f MiB\n",
                perWindow(&StartupFigures::rss),
                perWindow(&StartupFigures::pss),
                perWindow(&StartupFigures::pssAnon),
                perWindow(&StartupFigures::uss));
    std::printf("(PSS splits shared pages among the processes mapping them, and USS leaves them out: other Qt or "
                "Mesa processes on the machine lower both; RSS does not depend on them)\n");
}

void reportIdle(Bench &bench, int runs, double afterMs, double idleMs)
{
    LaunchOptions oneNote;
    oneNote.arguments = {"--autostart"};
    LaunchOptions manyNotes;
    manyNotes.notes = ManyNotes;
    manyNotes.windows = ManyNotes;
    manyNotes.arguments = {"--autostart"};
    // No uncounted launch goes before these, unlike the start-up figures: the measurement begins
    // long after launching, relative to the painted windows.
    const std::vector<IdleRun> one = measureIdle(bench, oneNote, runs, afterMs, idleMs);
    const std::vector<IdleRun> many = measureIdle(bench, manyNotes, runs, afterMs, idleMs);
    std::printf("\nidle: %.0f s from %.0f s after the windows are painted\n", idleMs / 1000, afterMs / 1000);
    std::printf(
        "| notes | run | threads | cpu ms | run ms | wakeups | preempted | wakeups by thread | threads ended |\n");
    std::printf(
        "|-------|-----|---------|--------|--------|---------|-----------|-------------------|---------------|\n");
    printIdle("1", one);
    printIdle("20", many);
    std::printf("(cpu ms: utime+stime from /proc/PID/stat, in clock ticks; run ms: scheduler run time of the "
                "threads still there at the end; wakeups: their voluntary context switches; threads ended: "
                "threads gone by the end, each woke at least once to end)\n");
}

} // namespace ProcessBench
