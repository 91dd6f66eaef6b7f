// The private world of one launch: temporary folders, the store and the app's environment.
#pragma once

#include <string>
#include <vector>

namespace ProcessBench {

// A fresh 0700 folder under `parent`, removed with everything in it at destruction.
class TempFolder final
{
public:
    // Makes `parent`/`prefix`XXXXXX; isValid() tells whether that worked.
    TempFolder(const std::string &parent, const std::string &prefix);
    ~TempFolder();
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    // Whether the folder was made.
    bool isValid() const { return !m_path.empty(); }
    // The folder's path; empty when it could not be made.
    const std::string &path() const { return m_path; }

private:
    std::string m_path;
};

// One launch's private world: home with the store, runtime folder and log file.
struct LaunchFolders
{
    explicit LaunchFolders(const std::string &root)
        : home(root, "home-")
        , runtime(root, "runtime-")
    { }
    TempFolder home;
    TempFolder runtime;
    // Where the app's stderr goes.
    std::string logPath() const { return home.path() + "/app-stderr.log"; }
};

// Writes a store of `noteCount` visible notes into `home`'s Documents; false when it fails.
bool writeStore(const std::string &home, int noteCount);
// Writes `notesJson` as the store into `home`'s Documents; false when it fails.
bool writeStore(const std::string &home, const std::string &notesJson);
// The benchmark's environment with the private folders, the cache folder and the extra Qt
// logging rules (none when empty) on top.
std::vector<std::string>
appEnvironment(const LaunchFolders &folders, const std::string &cacheHome, const std::string &loggingRules);

} // namespace ProcessBench
