/*
 * Turns store file events into messages for the user and keeps the content of failed saves for a
 * last attempt. saved() records a failure per path and posts a notice; post() queues the text, and
 * deliverPending() sends the queue if m_canShow allows it. Text held back waits for the next call
 * of either. A later successful save drops the record, and rescueUnsaved() writes what is still
 * recorded to the rescue folder.
 */
#include "StoreNotices.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QStandardPaths>

#include <cerrno>

namespace {

const QString JsonSuffix = QStringLiteral(".json");

// The user reads Chinese; the stores report the system's text, in the system's language. Known
// reasons are told in the user's words, any other one as a plain failure to write.
QString reasonForUser(const QString &systemText)
{
    struct Reason
    {
        int code;
        const char16_t *text;
    };
    static constexpr Reason Reasons[] = {
        {EACCES, u"没有写入权限"},
        {EPERM, u"没有写入权限"},
        {EROFS, u"存储位置为只读"},
        {ENOSPC, u"磁盘空间不足"},
        {EDQUOT, u"超出磁盘配额"},
        {EIO, u"磁盘读写出错"},
        {ENOENT, u"存储文件夹不存在"},
        {ENOTDIR, u"存储路径不是文件夹"},
        {ENAMETOOLONG, u"文件路径过长"},
        {EMFILE, u"打开的文件过多"},
        {ENFILE, u"打开的文件过多"},
    };
    // The error arrives as text without its code, so each known code is turned into the system's
    // text and compared. The match must be exact, and the first one wins.
    for (const Reason &reason : Reasons) {
        if (systemText == qt_error_string(reason.code))
            return QString::fromUtf16(reason.text);
    }
    return QStringLiteral("无法写入文件");
}

// An empty array or object: nothing the user could miss.
bool holdsNothing(const QJsonDocument &document)
{
    // A null document counts as empty too, because object() then returns an empty object.
    return document.isArray() ? document.array().isEmpty() : document.object().isEmpty();
}

} // namespace

StoreNotices::StoreNotices(QString rescueFolder, std::function<bool()> canShow, QObject *parent)
    : QObject(parent)
    , m_rescueFolder(std::move(rescueFolder))
    , m_canShow(std::move(canShow))
{ }

QString StoreNotices::defaultRescueFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
}

void StoreNotices::keptAside(const QString &path, const QString &copy)
{
    post(QStringLiteral("无法读取的 %1 已另存为 %2").arg(QFileInfo(path).fileName(), copy));
}

void StoreNotices::saved(const QString &path, const QJsonDocument &document, const QString &error)
{
    if (error.isEmpty()) {
        m_unsaved.remove(path);
        return;
    }
    const auto streak = m_unsaved.find(path);
    // A repeated failure replaces the recorded content with the newest but posts nothing, and it
    // keeps the rescue path, which the first notice may have named.
    if (streak != m_unsaved.end()) {
        streak->document = document;
        return;
    }
    const QString rescuePath = rescuePathFor(path);
    m_unsaved.insert(path, {document, rescuePath});
    QString text = QStringLiteral("保存失败：") + reasonForUser(error);
    if (!holdsNothing(document))
        text += QStringLiteral("。未保存的内容将在退出时写入 ") + rescuePath;
    post(text);
}

void StoreNotices::post(const QString &text)
{
    m_pending.append(text);
    deliverPending();
}

void StoreNotices::deliverPending()
{
    if (m_pending.isEmpty() || !m_canShow())
        return;
    const QString text = m_pending.join(QStringLiteral("；"));
    // Emptied before the signal, so that a slot which posts again does not send the same text
    // twice.
    m_pending.clear();
    Q_EMIT message(text);
}

QString StoreNotices::rescuePathFor(const QString &path) const
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    return m_rescueFolder + QLatin1Char('/') + QFileInfo(path).completeBaseName() + QStringLiteral("-rescue-") + stamp
        + JsonSuffix;
}

QStringList StoreNotices::rescueUnsaved()
{
    QStringList written;
    for (auto it = m_unsaved.cbegin(); it != m_unsaved.cend(); ++it) {
        if (holdsNothing(it->document))
            continue;
        // An earlier run may have rescued to the same name within the same second.
        const QString stem = it->rescuePath.chopped(JsonSuffix.size());
        QString target = it->rescuePath;
        // Takes the first free name: the stem alone, then the stem with -2, then with -3.
        for (int n = 2; QFileInfo::exists(target); ++n)
            target = stem + QLatin1Char('-') + QString::number(n) + JsonSuffix;
        // A folder that cannot be made shows in the failed write, with the system's reason.
        QDir().mkpath(m_rescueFolder);
        // A failed write is logged and the loop goes on, so the remaining files still get their
        // attempt.
        if (!writeFileAtomically(target, it->document.toJson())) {
            qWarning().noquote() << "Could not rescue the unsaved content of" << it.key() << "to" << target;
            continue;
        }
        qWarning().noquote() << "Unsaved content of" << it.key() << "written to" << target;
        written.append(target);
    }
    return written;
}
