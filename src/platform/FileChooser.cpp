/*
 * Each method runs one of Qt's modal file dialogs and returns only once the user has closed it.
 */
#include "FileChooser.h"

#include <QFileDialog>

QString DialogFileChooser::saveFileName(const QString &title, const QString &startPath, const QString &filter)
{
    return QFileDialog::getSaveFileName(nullptr, title, startPath, filter);
}

QString DialogFileChooser::openFileName(const QString &title, const QString &startPath, const QString &filter)
{
    return QFileDialog::getOpenFileName(nullptr, title, startPath, filter);
}
