/*
 * Sorts a launch into help, version or ordinary and builds the text to print for it. request()
 * decides first; for an ordinary launch unknownOptions() picks out the arguments that usageLine()
 * then reports. Nothing is printed here: the help, version and usage texts come back as strings
 * that already end in a newline.
 */
#include "CommandLine.h"

namespace CommandLine {

namespace {

// Both unknownOptions() and usageLine() read this list, but helpText() spells the options out
// itself, so a new flag has to be added there too.
const QStringList LaunchFlags {QStringLiteral("--autostart"),
                               QStringLiteral("--show-all"),
                               QStringLiteral("--list"),
                               QStringLiteral("--effects"),
                               QStringLiteral("--settings")};

} // namespace

QString version()
{
    return QStringLiteral("2.1.1");
}

Request request(const QStringList &arguments)
{
    // mid(1) skips the program path. The first match wins: "--list -v --help" gives Version.
    for (const QString &argument : arguments.mid(1)) {
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return Request::Help;
        if (argument == QLatin1String("--version") || argument == QLatin1String("-v"))
            return Request::Version;
    }
    return Request::Launch;
}

QString helpText()
{
    return QStringLiteral("Usage: quillet-todo [option...]\n"
                          "Quillet待办, desktop to-do notes for deepin/UOS.\n"
                          "\n"
                          "  --list        open the main window\n"
                          "  --settings    open the settings window\n"
                          "  --show-all    open the newest note, the main window and the settings window\n"
                          "  --effects     open the effects test window\n"
                          "  --autostart   bring back the notes that were on the desktop\n"
                          "  -h, --help    show this help and exit\n"
                          "  -v, --version show the version and exit\n"
                          "\n"
                          "Without an option the newest note and the main window open. While Quillet待办 runs,\n"
                          "a new launch hands its options to the running one.\n");
}

QString versionText()
{
    return QStringLiteral("quillet-todo %1\n").arg(version());
}

QStringList unknownOptions(const QStringList &arguments)
{
    QStringList unknown;
    for (const QString &argument : arguments.mid(1)) {
        // The match is exact, so "--list=1" is reported, while a word without a leading dash is
        // not. "--help" would be reported as well, which is why request() has to come first.
        if (argument.startsWith(QLatin1Char('-')) && !LaunchFlags.contains(argument))
            unknown.append(argument);
    }
    return unknown;
}

QString usageLine(const QStringList &unknownOptions)
{
    // One call to arg() fills the three places together, so a "%1" typed inside an option stays as
    // it was typed.
    return QStringLiteral("quillet-todo: unknown option%1 %2 (usage: quillet-todo [%3] [--help] [--version])\n")
        .arg(unknownOptions.size() == 1 ? QString() : QStringLiteral("s"),
             unknownOptions.join(QLatin1Char(' ')),
             LaunchFlags.join(QStringLiteral(" | ")));
}

} // namespace CommandLine
