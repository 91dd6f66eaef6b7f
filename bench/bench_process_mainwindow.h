// The main window opened beside running note windows by a second launch.
#pragma once

namespace ProcessBench {

class Bench;

// With one note shown after an "--autostart" launch, times a second process with "--list" from
// its fork to the main window's first frame, then, with the note active, another "--list" from
// its fork to the main window being active again; and the memory the main window adds (PSS once
// settled, before and after). `runs` launches.
void reportMainWindow(Bench &bench, int runs);

} // namespace ProcessBench
