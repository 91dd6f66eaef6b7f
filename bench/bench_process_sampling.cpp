/*
 * Reads a process's memory, CPU time and per-thread counters from /proc and turns two samples into
 * the activity between them. The kernel's counters are running totals, so a ProcessSample means
 * little alone; idleDelta subtracts an earlier one from a later one of the same process, matching
 * threads by id. readMemory stands apart and gives a single snapshot.
 */
#include "bench_process_sampling.h"

#include "bench_process_timing.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace ProcessBench {

namespace {

long long statusField(const std::string &status, const std::string &field)
{
    // The text "voluntary_ctxt_switches:" also occurs inside the nonvoluntary key; the first match
    // is the right one because the kernel writes the voluntary line first.
    const size_t at = status.find(field + ":");
    return at == std::string::npos ? 0 : std::atoll(status.c_str() + at + field.size() + 1);
}

} // namespace

std::optional<Memory> readMemory(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/smaps_rollup");
    if (!file)
        return std::nullopt;
    // After the first line (the address range), each line reads "Key:   value kB".
    std::map<std::string, double> kib;
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        std::string key;
        double value = 0;
        // The address-range line drops out here, as its second word is no number. Keys keep their
        // colon, hence "Pss:" below.
        if (fields >> key >> value)
            kib[key] = value;
    }
    if (!kib.count("Pss:"))
        return std::nullopt;
    // The order follows Memory's members, with USS as the sum of both private kinds. A key the
    // kernel does not list reads as 0; 51200 kB becomes 50 MiB.
    return Memory {kib["Rss:"] / 1024,
                   kib["Pss:"] / 1024,
                   (kib["Private_Clean:"] + kib["Private_Dirty:"]) / 1024,
                   kib["Pss_Anon:"] / 1024,
                   kib["Pss_File:"] / 1024};
}

ProcessSample sampleProcess(pid_t pid)
{
    ProcessSample sample;
    const std::string base = "/proc/" + std::to_string(pid);
    const std::string stat = readText(base + "/stat");
    // The command name may itself hold spaces and brackets, so the last ')' is the one that ends
    // it.
    const size_t nameEnd = stat.rfind(')');
    if (nameEnd != std::string::npos) {
        // Fields after the command name start at field 3 (state); utime and stime are 14 and 15.
        std::istringstream fields(stat.substr(nameEnd + 2));
        std::string field;
        for (int index = 3; index <= 15 && fields >> field; ++index) {
            if (index >= 14)
                sample.cpuTicks += std::atoll(field.c_str());
        }
    }
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(base + "/task", error)) {
        const std::string task = entry.path().string();
        const std::string status = readText(task + "/status");
        TaskSample taskSample;
        taskSample.name = readText(task + "/comm");
        if (!taskSample.name.empty() && taskSample.name.back() == '\n')
            taskSample.name.pop_back();
        taskSample.voluntary = statusField(status, "voluntary_ctxt_switches");
        taskSample.involuntary = statusField(status, "nonvoluntary_ctxt_switches");
        taskSample.runNs = std::atoll(readText(task + "/schedstat").c_str());
        sample.tasks[std::atoi(entry.path().filename().c_str())] = taskSample;
    }
    return sample;
}

IdleRun idleDelta(const ProcessSample &before, const ProcessSample &after)
{
    // At 100 ticks per second a tick is 10 ms, so a difference of 7 ticks gives 70 ms.
    static const double TickMs = 1000.0 / double(sysconf(_SC_CLK_TCK));
    IdleRun run;
    run.cpuMs = double(after.cpuTicks - before.cpuTicks) * TickMs;
    run.threads = after.tasks.size();
    for (const auto &[tid, task] : after.tasks) {
        const auto earlier = before.tasks.find(tid);
        // A thread that started between the samples has no earlier entry and counts from zero.
        const TaskSample start = earlier == before.tasks.end() ? TaskSample {} : earlier->second;
        const long long wakeups = task.voluntary - start.voluntary;
        run.wakeups += wakeups;
        run.preempted += task.involuntary - start.involuntary;
        run.runMs += double(task.runNs - start.runNs) / 1e6;
        if (wakeups > 0)
            run.wakeupsByThread[task.name] += wakeups;
    }
    // A thread that both started and ended between the samples is in neither map and goes
    // unnoticed.
    for (const auto &[tid, task] : before.tasks) {
        if (!after.tasks.count(tid))
            ++run.exitedThreads[task.name];
    }
    return run;
}

} // namespace ProcessBench
