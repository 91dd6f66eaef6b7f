#pragma once

// A fake desktop for the wallpaper units: a throw-away home folder holding the deepin appearance
// configuration, pictures, and fake `xprop` and `gsettings` programs that are the only programs
// on PATH. The fakes record their arguments so a test can tell which commands ran.

#include "TestSupport.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace WallpaperTestSupport {

using namespace Qt::Literals::StringLiterals;

// A picture of one colour.
inline QImage solidImage(const QSize &size, const QColor &colour, QImage::Format format = QImage::Format_ARGB32)
{
    QImage image(size, format);
    image.fill(colour);
    return image;
}

inline bool saveImage(const QImage &image, const QString &path, const char *format = nullptr, int quality = -1)
{
    QDir().mkpath(QFileInfo(path).path());
    return image.save(path, format, quality);
}

class FakeDesktop final
{
public:
    FakeDesktop()
    {
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("PATH", QFile::encodeName(binFolder()));
        QDir().mkpath(binFolder());
    }

    bool isValid() const { return m_home.isValid(); }
    QString path(const QString &relative) const { return m_home.filePath(relative); }
    QString binFolder() const { return m_home.filePath(u"bin"_s); }
    QString configPath() const { return m_home.filePath(u".config/dde-appearance/config.json"_s); }

    // Writes the appearance configuration file with this exact content.
    bool writeConfig(const QByteArray &content) const
    {
        QDir().mkpath(QFileInfo(configPath()).path());
        return TestSupport::writeFile(configPath(), content);
    }

    // A picture under pictures/ in the home folder; returns its path.
    QString picture(const QString &name, const QColor &colour = Qt::darkBlue, const QSize &size = {64, 40}) const
    {
        const QString file = m_home.filePath(u"pictures/"_s + name);
        saveImage(solidImage(size, colour), file);
        return file;
    }

    // A fake `xprop` running `body` after recording its arguments.
    void setXprop(const QByteArray &body) const { writeProgram(u"xprop"_s, body); }
    // A fake `xprop` that prints `output` and exits with 0.
    void setXpropOutput(const QByteArray &output) const { setXprop(printing(output)); }

    // A fake `gsettings` that prints the output given for the schema (third argument) and exits
    // with 0, or exits with 1 for any other schema.
    void setGsettingsOutputs(const QMap<QString, QByteArray> &outputs) const
    {
        QByteArray body = "case \"$2\" in\n";
        for (auto it = outputs.cbegin(); it != outputs.cend(); ++it)
            body += "  " + it.key().toUtf8() + ") " + printing(it.value()) + " ;;\n";
        body += "  *) exit 1 ;;\nesac\n";
        writeProgram(u"gsettings"_s, body);
    }
    void setGsettings(const QByteArray &body) const { writeProgram(u"gsettings"_s, body); }

    // One line per run of the fake program: its arguments joined by spaces.
    QStringList runsOf(const QString &program) const
    {
        const QString log = QString::fromUtf8(TestSupport::readFile(logPath(program)));
        return log.split(u'\n', Qt::SkipEmptyParts);
    }

private:
    static QByteArray printing(const QByteArray &output)
    {
        QByteArray quoted = output;
        quoted.replace('\'', "'\\''");
        return "printf '%s\\n' '" + quoted + "'";
    }

    QString logPath(const QString &program) const { return m_home.filePath(program + u".runs"_s); }

    void writeProgram(const QString &name, const QByteArray &body) const
    {
        const QString file = QDir(binFolder()).filePath(name);
        const QByteArray script
            = "#!/bin/sh\necho \"$*\" >> '" + QFile::encodeName(logPath(name)) + "'\n" + body + '\n';
        TestSupport::writeFile(file, script);
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    TestSupport::EnvironmentGuard m_environment {"HOME", "PATH"};
    QTemporaryDir m_home;
};

} // namespace WallpaperTestSupport
