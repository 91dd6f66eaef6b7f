// The start-up, memory and idle sections of the benchmark's report.
#pragma once

namespace ProcessBench {

class Bench;

// Times 1 and 20 notes from fork to mapped and painted windows over `runs` launches each, with
// their memory once settled, and also the 1-note launch with empty caches when `cold` is set.
void reportStartupAndMemory(Bench &bench, int runs, bool cold);
// Prints CPU time, run time and wakeups of 1 and 20 notes over `idleMs`, starting `afterMs`
// after the windows are painted; one line per run.
void reportIdle(Bench &bench, int runs, double afterMs, double idleMs);

} // namespace ProcessBench
