/*
 * Builds the surroundings one app launch runs in: temporary folders, a notes store and an
 * environment block. A store goes to disk as a JSON string, either handed in ready-made or
 * generated for a number of notes, below the same home folder that the environment later names as
 * HOME. The folders belong to their TempFolder objects, so these must outlive the app process that
 * uses them.
 */
#include "bench_process_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include <stdlib.h>

extern char **environ;

namespace ProcessBench {

namespace {

// `count` visible notes of three todos each, laid out over a 1920x1080 screen; the last one is
// the newest, the one a plain launch opens.
std::string notesJson(int count)
{
    // These texts go into the JSON unescaped, so they must hold no double quote or backslash.
    static const char *const Texts[]
        = {"回复张经理关于第三季度预算的邮件", "买牛奶、鸡蛋和全麦面包", "Fix login timeout bug #4821"};
    static const char *const Priorities[] = {"red", "blue", "gray"};
    const long long baseId = 1767225600000LL; // 2026-01-01
    std::string json = "[\n";
    for (int i = 0; i < count; ++i) {
        const long long id = baseId + i * 1000LL;
        char date[32];
        std::snprintf(date, sizeof date, "2026-01-01T09:%02d:%02d", i / 60, i % 60);
        json += "    {\n        \"id\": \"" + std::to_string(id) + "\",\n";
        json += "        \"title\": \"便签 " + std::to_string(i + 1) + "\",\n        \"todos\": [\n";
        for (int t = 0; t < 3; ++t) {
            json += "            {\"id\": \"" + std::to_string(id + t + 1) + "\", \"text\": \"" + Texts[t]
                + "\", \"completed\": " + (t == 2 ? "true" : "false") + ", \"priority\": \"" + Priorities[t] + "\"}"
                + (t < 2 ? ",\n" : "\n");
        }
        json += "        ],\n";
        // Seven notes to a row: i = 8 is column 1 of row 1, at x 300 and y 360. The steps are
        // smaller than the 280 x 400 size, so neighbours overlap.
        json += "        \"position\": {\"x\": " + std::to_string(30 + (i % 7) * 270)
            + ", \"y\": " + std::to_string(30 + (i / 7) * 330) + "},\n";
        json += "        \"size\": {\"width\": 280, \"height\": 400},\n";
        json += "        \"visible\": true,\n        \"windowLayer\": \"normal\",\n";
        json += std::string("        \"createdDate\": \"") + date + "\",\n";
        json += std::string("        \"updatedDate\": \"") + date + "\"\n    }" + (i + 1 < count ? ",\n" : "\n");
    }
    return json + "]\n";
}

} // namespace

TempFolder::TempFolder(const std::string &parent, const std::string &prefix)
{
    // mkdtemp replaces the six X in place, so it needs a writable buffer, and `parent` must exist
    // already.
    std::string pattern = parent + "/" + prefix + "XXXXXX";
    // mkdtemp makes the folder 0700, as logind makes XDG_RUNTIME_DIR.
    if (mkdtemp(pattern.data()))
        m_path = pattern;
}

TempFolder::~TempFolder()
{
    // The error_code overload reports a failed removal instead of throwing out of the destructor.
    std::error_code ignored;
    if (!m_path.empty())
        std::filesystem::remove_all(m_path, ignored);
}

bool writeStore(const std::string &home, int noteCount)
{
    return writeStore(home, notesJson(noteCount));
}

bool writeStore(const std::string &home, const std::string &notesJson)
{
    const std::string folder = home + "/Documents/Quillet待办";
    std::error_code error;
    // The error is not read here: without the folder the file cannot open, and the stream's state
    // then gives false.
    std::filesystem::create_directories(folder, error);
    std::ofstream file(folder + "/notes.json");
    file << notesJson;
    return bool(file);
}

// The benchmark's own environment with the private folders on top (as the process tests set
// them up), plus log stamps on the monotonic clock.
std::vector<std::string>
appEnvironment(const LaunchFolders &folders, const std::string &cacheHome, const std::string &loggingRules)
{
    const std::string home = folders.home.path();
    std::map<std::string, std::string> overrides = {
        {"HOME", home},
        {"XDG_CONFIG_HOME", home + "/.config"},
        {"XDG_DATA_HOME", home + "/.local/share"},
        {"XDG_CACHE_HOME", cacheHome},
        {"XDG_STATE_HOME", home + "/.local/state"},
        {"XDG_RUNTIME_DIR", folders.runtime.path()},
        {"USER", "quillet-bench"},
        {"LC_ALL", "C.UTF-8"},
        {"QT_MESSAGE_PATTERN", "%{time boot} %{category} %{type}: %{message}"},
    };
    if (!loggingRules.empty()) {
        const char *userRules = std::getenv("QT_LOGGING_RULES");
        // Qt lets the last matching rule win, so the benchmark's rules come after the user's.
        overrides["QT_LOGGING_RULES"] = userRules ? std::string(userRules) + ";" + loggingRules : loggingRules;
    }
    std::vector<std::string> environment;
    for (char **entry = environ; *entry; ++entry) {
        const std::string variable = *entry;
        // Inherited entries that an override replaces are left out, so the app does not find two
        // values for one name.
        if (!overrides.count(variable.substr(0, variable.find('='))))
            environment.push_back(variable);
    }
    for (const auto &[name, value] : overrides)
        environment.push_back(name + "=" + value);
    return environment;
}

} // namespace ProcessBench
