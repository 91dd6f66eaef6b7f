#pragma once

#include "files/JsonFile.h"

#include <QHash>
#include <QJsonDocument>
#include <QObject>
#include <QStringList>

#include <functional>

// What the user must hear about the store files, and the rescue of what could not be saved.
//
// A store file that cannot be written is announced once per failure streak: the first failed
// write says so, later failures of the same file stay quiet, and a successful write ends the
// streak. What a file last failed to hold is written to a rescue file in the rescue folder on
// request (on quit); the announcement names that file. A file kept aside because it could not
// be read is announced once. The reason of a failure is told in Chinese. Messages wait until a
// scene shows that can tell the user.
class StoreNotices final : public QObject, public JsonFileObserver
{
    Q_OBJECT
public:
    // `canShow` tells whether a scene shows now; until one does, messages wait.
    StoreNotices(QString rescueFolder, std::function<bool()> canShow, QObject *parent = nullptr);

    // The user's cache folder of the app, where unsaved store content is rescued to.
    static QString defaultRescueFolder();

    void keptAside(const QString &path, const QString &copy) override;
    void saved(const QString &path, const QJsonDocument &document, const QString &error) override;

    // Sends the waiting messages, as one text, when a scene shows.
    void deliverPending();
    // Writes what each store file last failed to hold (when not empty) to its rescue file, and
    // returns the paths of the files written.
    QStringList rescueUnsaved();

Q_SIGNALS:
    // A text for the user, shown by every note window, the main window and the settings window.
    void message(const QString &text);

private:
    struct Unsaved
    {
        QJsonDocument document;
        QString rescuePath;
    };

    void post(const QString &text);
    QString rescuePathFor(const QString &path) const;

    QString m_rescueFolder;
    std::function<bool()> m_canShow;
    // The store files in a failure streak, by path.
    QHash<QString, Unsaved> m_unsaved;
    QStringList m_pending;
};
