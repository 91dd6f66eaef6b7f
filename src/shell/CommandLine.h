#pragma once

#include <QString>
#include <QStringList>

// What the command line asks of the process before it becomes or reaches an instance.
namespace CommandLine {

// "2.1.1".
QString version();

enum class Request {
    Launch, // an ordinary launch, routed by the instance
    Help, // print helpText() and exit
    Version, // print versionText() and exit
};
// The first of --help (-h) and --version (-v) in `arguments` (the program path first), else Launch.
Request request(const QStringList &arguments);

QString helpText();
QString versionText();

// The arguments that look like options but are none of the launch flags, in order.
QStringList unknownOptions(const QStringList &arguments);
// One line naming `unknownOptions` and the options there are.
QString usageLine(const QStringList &unknownOptions);

} // namespace CommandLine
