#pragma once

#include <QString>
#include <QStringList>

// What a tray host does with the app's StatusNotifierItem: reads its tooltip and its menu
// (com.canonical.dbusmenu), clicks the icon and the menu's entries.
class TrayItemClient final
{
public:
    // `service` is the bus name the item registered with the watcher.
    explicit TrayItemClient(QString service);

    QString toolTipTitle() const;
    // The menu's entries from the top: their labels, "separator" for a separator.
    QStringList menuEntries() const;
    // A plain left click on the icon.
    bool activate() const;
    // Clicks the entry labelled `label`; false when there is none or the call failed.
    bool clickEntry(const QString &label) const;

private:
    QString menuPath() const;

    QString m_service;
};
