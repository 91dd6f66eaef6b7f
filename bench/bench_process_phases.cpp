/*
 * Splits the start-up of a one-note launch into steps by finding known lines in the app's log and
 * comparing their time stamps with the time of the fork. reportPhases launches the app with extra
 * logging rules, readPhaseMarks turns each log into one PhaseMarks, and the column helper
 * subtracts neighbouring marks to get the length of a step. A launch enters the figures only when
 * it succeeded and all five marks were found.
 */
#include "bench_process_phases.h"

#include "bench_process_launch.h"
#include "bench_process_timing.h"

#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace ProcessBench {

namespace {

// Log categories whose first line marks a step of the start-up; each costs a little logging.
const std::string PhaseLoggingRules = "qt.qpa.plugin.debug=true;qt.scenegraph.general.debug=true;"
                                      "qt.qml.import.debug=true;qt.scenegraph.time.renderloop.debug=true";

struct PhaseMarks
{
    bool ok = false;
    double platformInit = 0, routed = 0, viewCreated = 0, engineCreated = 0, firstFrame = 0;
    double polish = 0, sync = 0, render = 0, swap = 0;
};

// The "%{time boot}" stamp of the first log line containing `needle`, relative to the fork.
std::optional<double> markAfterFork(const std::string &log, const std::string &needle, double forkMs)
{
    const size_t at = log.find(needle);
    if (at == std::string::npos)
        return std::nullopt;
    // Steps back from the match to the start of its line, where the stamp stands. A match in the
    // very first line has no newline before it, so that line starts at 0.
    const size_t lineStart = log.rfind('\n', at) == std::string::npos ? 0 : log.rfind('\n', at) + 1;
    // atof reads the leading number and ignores the rest of the line. The stamp is in seconds and
    // forkMs in milliseconds, both on one clock: a stamp of 12.345 and a fork at 12000 give 345.
    return std::atof(log.c_str() + lineStart) * 1000.0 - forkMs;
}

PhaseMarks readPhaseMarks(const std::string &log, double forkMs)
{
    PhaseMarks marks;
    const auto platformInit = markAfterFork(log, " qt.qpa.plugin debug: init_platform", forkMs);
    const auto routed = markAfterFork(log, "Startup routing: arguments", forkMs);
    const auto viewCreated = markAfterFork(log, " qt.scenegraph.general debug:", forkMs);
    const auto engineCreated = markAfterFork(log, " qt.qml.import debug:", forkMs);
    const auto firstFrame = markAfterFork(log, " qt.scenegraph.time.renderloop debug:", forkMs);
    // One missing mark would spoil the two steps it borders, so the whole launch is given up with
    // ok still false.
    if (!platformInit || !routed || !viewCreated || !engineCreated || !firstFrame)
        return marks;
    // The values must follow the order in which PhaseMarks declares its members: there viewCreated
    // stands before engineCreated, although the report puts the engine first.
    marks = {true, *platformInit, *routed, *viewCreated, *engineCreated, *firstFrame};
    static const std::regex FrameParts("polish=(\\d+), sync=(\\d+), render=(\\d+), swap=(\\d+)");
    const size_t frameLine = log.find(" qt.scenegraph.time.renderloop debug:");
    std::smatch parts;
    // The search above cannot fail, as firstFrame was found with the same text. If the log ends
    // without a newline, the length is larger than what is left and substr stops at the end.
    const std::string line = log.substr(frameLine, log.find('\n', frameLine) - frameLine);
    // Without a match the four parts stay 0 while ok remains true, so the launch still counts.
    if (std::regex_search(line, parts, FrameParts)) {
        marks.polish = std::stod(parts[1]);
        marks.sync = std::stod(parts[2]);
        marks.render = std::stod(parts[3]);
        marks.swap = std::stod(parts[4]);
    }
    return marks;
}

} // namespace

void reportPhases(Bench &bench, int runs)
{
    LaunchOptions options;
    options.arguments = {"--autostart"};
    options.loggingRules = PhaseLoggingRules;
    std::vector<PhaseMarks> all;
    std::vector<double> mapped;
    std::vector<double> painted;
    // Not counted: the launches share a cache folder, and this one fills it before the timed runs.
    bench.launch(options);
    for (int run = 0; run < runs; ++run) {
        const LaunchResult result = bench.launch(options);
        const PhaseMarks marks = readPhaseMarks(result.log, result.startMs);
        if (!result.ok || !marks.ok) {
            reportFailure("phases", result);
            continue;
        }
        all.push_back(marks);
        mapped.push_back(result.firstMapMs);
        painted.push_back(result.firstPaintMs);
    }
    // A null `from` means the mark is taken as it is, either a time since the fork or a length
    // already. Otherwise the result is the step between two marks: platformInit 120 and routed 180
    // give 60 ms.
    const auto column = [&](double PhaseMarks::*from, double PhaseMarks::*to) {
        std::vector<double> values;
        for (const PhaseMarks &marks : all)
            values.push_back(from ? marks.*to - marks.*from : marks.*to);
        return values;
    };
    printSummaryHeader("start-up phases, ms (1 note, --autostart, logging on)");
    printSummaryRow("fork -> Qt platform init (exec, linking, main())", column(nullptr, &PhaseMarks::platformInit));
    printSummaryRow("-> launch routed (app object, store read)",
                    column(&PhaseMarks::platformInit, &PhaseMarks::routed));
    // The note windows share one engine, made (and the scene compiled) before the first view.
    printSummaryRow("-> QML engine made, scene imports start (next loop turn)",
                    column(&PhaseMarks::routed, &PhaseMarks::engineCreated));
    printSummaryRow("-> scene compiled, first view being built",
                    column(&PhaseMarks::engineCreated, &PhaseMarks::viewCreated));
    printSummaryRow("-> scene created, window shown, first frame swapped",
                    column(&PhaseMarks::viewCreated, &PhaseMarks::firstFrame));
    printSummaryRow("   of which polish", column(nullptr, &PhaseMarks::polish));
    printSummaryRow("   of which sync", column(nullptr, &PhaseMarks::sync));
    printSummaryRow("   of which render", column(nullptr, &PhaseMarks::render));
    printSummaryRow("   of which swap (GL: software rasteriser runs)", column(nullptr, &PhaseMarks::swap));
    // Within one launch the five steps above add up to this value, as each begins where the
    // previous one ended. Figures summarised column by column need not add up.
    printSummaryRow("fork -> first frame", column(nullptr, &PhaseMarks::firstFrame));
    printSummaryRow("fork -> window mapped (seen by the bench)", mapped);
    printSummaryRow("fork -> window painted (seen by the bench)", painted);
}

} // namespace ProcessBench
