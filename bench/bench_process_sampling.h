// What the app process holds and does, read from /proc: memory, CPU time, run time and wakeups.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>

#include <sys/types.h>

namespace ProcessBench {

struct Memory
{
    double rssMiB = 0, pssMiB = 0, ussMiB = 0, pssAnonMiB = 0, pssFileMiB = 0;
};

// The process's memory from /proc/PID/smaps_rollup; nothing when it cannot be read.
std::optional<Memory> readMemory(pid_t pid);

struct TaskSample
{
    std::string name;
    long long voluntary = 0;
    long long involuntary = 0;
    long long runNs = 0;
};

struct ProcessSample
{
    long long cpuTicks = 0;
    std::map<int, TaskSample> tasks;
};

// utime + stime of the whole process (all threads), and the switches and run time of each thread.
ProcessSample sampleProcess(pid_t pid);

struct IdleRun
{
    double cpuMs = 0; // utime + stime, in clock ticks
    double runMs = 0; // scheduler run time, to the nanosecond
    long long wakeups = 0; // voluntary context switches: each one is a sleep ended by an event
    long long preempted = 0;
    size_t threads = 0;
    std::map<std::string, long long> wakeupsByThread;
    // Threads that ended during the window: each woke at least once, to end, but its counters
    // went with it.
    std::map<std::string, int> exitedThreads;
};

// What the process did between two samples of it.
IdleRun idleDelta(const ProcessSample &before, const ProcessSample &after);

} // namespace ProcessBench
