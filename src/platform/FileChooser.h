#pragma once

#include <QString>

// Asks the user for a file. The app uses the platform's dialogs; tests supply the answer.
class FileChooser
{
public:
    virtual ~FileChooser() = default;

    // The file to save to, or empty when the user cancelled.
    virtual QString saveFileName(const QString &title, const QString &startPath, const QString &filter) = 0;
    // The file to open, or empty when the user cancelled.
    virtual QString openFileName(const QString &title, const QString &startPath, const QString &filter) = 0;
};

// The platform's native file dialogs, without a parent window.
class DialogFileChooser final : public FileChooser
{
public:
    QString saveFileName(const QString &title, const QString &startPath, const QString &filter) override;
    QString openFileName(const QString &title, const QString &startPath, const QString &filter) override;
};
