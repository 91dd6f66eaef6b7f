/*
 * Keeps a map from test names to run functions, which Registration objects fill before main
 * starts; main then runs the one test its first argument names.
 */
#include "TestMain.h"

#include <QByteArray>
#include <QFileInfo>

#include <cstdio>
#include <map>
#include <string>

namespace {

std::map<std::string, TestMain::Run> &tests()
{
    // Local to the function, so the map exists whichever source file's registration is initialised
    // first.
    static std::map<std::string, TestMain::Run> registered;
    return registered;
}

} // namespace

TestMain::Registration::Registration(const char *file, Run run)
{
    tests().emplace(QFileInfo(QString::fromLocal8Bit(file)).completeBaseName().toStdString(), run);
}

int main(int argc, char **argv)
{
    const auto test = argc > 1 ? tests().find(argv[1]) : tests().end();
    if (test == tests().end()) {
        std::fprintf(stderr, "usage: %s TEST [Qt Test options]; TEST is one of:\n", argv[0]);
        for (const auto &[name, run] : tests())
            std::fprintf(stderr, "  %s\n", name.c_str());
        return 2;
    }
    // The test sees its own options only, after the program's name.
    argv[1] = argv[0];
    return test->second(argc - 1, argv + 1);
}
