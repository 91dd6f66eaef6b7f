// The phases section of the benchmark's report: where the start-up time goes.
#pragma once

namespace ProcessBench {

class Bench;

// Times each step of the 1-note start-up from the app's own log lines, over `runs` launches.
void reportPhases(Bench &bench, int runs);

} // namespace ProcessBench
