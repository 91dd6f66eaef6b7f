/*
 * Finds one picture URL for the main window by asking sources in a fixed order and stopping at the
 * first usable answer. The settings decide first, then the appearance configuration, then two
 * desktop settings schemas. Text from the configuration and the schemas passes through the same
 * URL check, so the rules on files and schemes hold for both. Parsing is kept apart from reading
 * files and running commands: the functions that take bytes or a JSON array start no process. An
 * empty URL means "nothing here" throughout and lets the search go on.
 */
#include "WallpaperDiscovery.h"

#include "WallpaperCommands.h"
#include "WallpaperFiles.h"
#include "store/SettingsTable.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QScreen>
#include <QWindow>

namespace WallpaperDiscovery {

namespace {

// Can be null when the application has no screen at all, so both callers test the result.
const QScreen *wallpaperScreen(const QWindow *mainWindow)
{
    if (mainWindow && mainWindow->screen())
        return mainWindow->screen();
    return QGuiApplication::primaryScreen();
}

bool isUsable(const QUrl &url)
{
    return url.isValid() && !url.isEmpty();
}

QUrl gsettingsWallpaperUrl(const QString &schema)
{
    return wallpaperUrlFromText(readGsettingsValue(schema, QStringLiteral("picture-uri")));
}

} // namespace

QUrl defaultWallpaperUrl()
{
    return QUrl(QStringLiteral("qrc:/assets/default-main-wallpaper.jpg"));
}

// Only "default" and a "custom" path that passes the file check end here early. Any other mode,
// and "custom" with a missing or unsuitable file, falls through to the desktop's own wallpaper.
QUrl resolveMainWallpaperUrl(const QJsonObject &settings, const QString &screenName)
{
    const QString mode = SettingsTable::text(settings, QStringLiteral("mainWallpaperMode"));
    if (mode == QLatin1String("default"))
        return defaultWallpaperUrl();
    if (mode == QLatin1String("custom")) {
        const QString path = settings.value(QStringLiteral("mainCustomWallpaperPath")).toString();
        if (WallpaperFiles::isRegularFile(path, WallpaperFiles::MaxPictureBytes))
            return QUrl::fromLocalFile(path);
    }
    QUrl url = ddeAppearanceWallpaperUrl(screenName);
    if (isUsable(url))
        return url;
    url = gsettingsWallpaperUrl(QStringLiteral("com.deepin.wrap.gnome.desktop.background"));
    if (isUsable(url))
        return url;
    // The last source needs no usability test: its empty URL is already the answer for "none
    // found".
    return gsettingsWallpaperUrl(QStringLiteral("org.gnome.desktop.background"));
}

QUrl ddeAppearanceWallpaperUrl(const QString &screenName)
{
    const std::optional<QByteArray> content
        = WallpaperFiles::readRegularFile(ddeAppearanceConfigPath(), WallpaperFiles::MaxConfigBytes);
    if (!content)
        return {};
    const std::optional<QJsonArray> screens = parseAppearanceConfig(*content);
    if (!screens)
        return {};
    // Asking for the workspace runs a child process and blocks, so it comes only after the
    // configuration was read and parsed.
    return pickAppearanceWallpaper(*screens, currentWorkspaceNumber(), screenName);
}

QString ddeAppearanceConfigPath()
{
    return QDir::home().filePath(QStringLiteral(".config/dde-appearance/config.json"));
}

// A file URL to a missing picture is accepted and so ends the search in resolveMainWallpaperUrl,
// while a plain path must name an existing regular file.
QUrl wallpaperUrlFromText(const QString &text)
{
    if (text.isEmpty() || text == QLatin1String("@ms Nothing"))
        return {};
    const QUrl url(text, QUrl::TolerantMode);
    if (url.isLocalFile()) {
        // A missing picture may still come; anything there but a regular file is no picture.
        const QString path = url.toLocalFile();
        return !QFileInfo::exists(path) || WallpaperFiles::isRegularFile(path, WallpaperFiles::MaxPictureBytes)
            ? url
            : QUrl();
    }
    if (url.scheme() == QLatin1String("qrc"))
        return url;
    // Pictures elsewhere are not fetched: the scene would ask a server on every show.
    if (url.isValid() && !url.scheme().isEmpty())
        return {};
    // A plain path such as "/usr/share/a.jpg" has no scheme, so it passes the tests above and is
    // checked here as a file name.
    if (WallpaperFiles::isRegularFile(text, WallpaperFiles::MaxPictureBytes))
        return QUrl::fromLocalFile(text);
    return {};
}

QString wallpaperScreenName(const QWindow *mainWindow)
{
    const QScreen *screen = wallpaperScreen(mainWindow);
    return screen ? screen->name() : QString();
}

QRect currentWallpaperScreenGeometry(const QWindow *mainWindow)
{
    const QScreen *screen = wallpaperScreen(mainWindow);
    return screen ? screen->geometry() : QRect();
}

// An empty file or a JSON object gives nullopt, while "[]" gives an empty array, from which no
// picture is picked.
std::optional<QJsonArray> parseAppearanceConfig(const QByteArray &content)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(content, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    return document.array();
}

// An exact match returns at once. The three fallbacks each keep the first entry that fits and are
// compared only after the whole list was seen. For workspace 2 on "HDMI-1", the entries "1+HDMI-1"
// and "2+eDP-1" fill the screen and workspace matches, and the workspace one wins.
QUrl pickAppearanceWallpaper(const QJsonArray &screens, qint64 workspace, const QString &screenName)
{
    const QString exactKey = QStringLiteral("%1+%2").arg(workspace).arg(screenName);
    // The plus sign belongs to the prefix and the suffix so that only whole parts match: "1+" does
    // not fit "11+eDP-1", and "+DP-1" does not fit "1+eDP-1".
    const QString workspacePrefix = QStringLiteral("%1+").arg(workspace);
    const QString screenSuffix = QStringLiteral("+%1").arg(screenName);
    QUrl firstUsable;
    QUrl workspaceMatch;
    QUrl screenMatch;
    for (const QJsonValue &screen : screens) {
        // A value of the wrong JSON type turns into an empty object or array here, so a malformed
        // screen is passed over.
        const QJsonArray entries = screen.toObject().value(QStringLiteral("wallpaperInfo")).toArray();
        for (const QJsonValue &entryValue : entries) {
            const QJsonObject entry = entryValue.toObject();
            const QUrl url = wallpaperUrlFromText(entry.value(QStringLiteral("uri")).toString());
            // Unusable entries are dropped before any matching, so an exact entry with a remote
            // picture gives way to a weaker match.
            if (!isUsable(url))
                continue;
            const QString index = entry.value(QStringLiteral("wpIndex")).toString();
            if (firstUsable.isEmpty())
                firstUsable = url;
            if (workspaceMatch.isEmpty() && index.startsWith(workspacePrefix))
                workspaceMatch = url;
            // With an empty name the suffix would be a bare "+", which says nothing about a
            // screen.
            if (!screenName.isEmpty()) {
                if (screenMatch.isEmpty() && index.endsWith(screenSuffix))
                    screenMatch = url;
                if (index == exactKey)
                    return url;
            }
        }
    }
    if (!workspaceMatch.isEmpty())
        return workspaceMatch;
    if (!screenMatch.isEmpty())
        return screenMatch;
    return firstUsable;
}

// The output counts desktops from 0: "_NET_CURRENT_DESKTOP(CARDINAL) = 2" gives 3. A text without
// "=" or without a number after it gives 1.
qint64 workspaceNumberFromXprop(const QByteArray &output)
{
    const QString text = QString::fromUtf8(output).trimmed();
    const qsizetype equals = text.lastIndexOf(QLatin1Char('='));
    if (equals < 0)
        return 1;
    bool ok = false;
    const qint64 desktop = text.mid(equals + 1).trimmed().toInt(&ok, 10);
    if (!ok)
        return 1;
    // The sum is made in 64 bits, so the largest int does not overflow; a negative number ends up
    // as 1.
    return qMax<qint64>(desktop + 1, 1);
}

QString gsettingsValueFromOutput(const QByteArray &output)
{
    const QString text = QString::fromUtf8(output).trimmed();
    if (text.isEmpty())
        return text;
    const QChar first = text.front();
    // Both ends must carry the same quote: 'a.jpg' loses its quotes, 'a.jpg" keeps them. A lone
    // quote becomes an empty text.
    const bool quoted = (first == QLatin1Char('\'') || first == QLatin1Char('"')) && text.back() == first;
    return quoted ? text.mid(1, text.size() - 2) : text;
}

} // namespace WallpaperDiscovery
