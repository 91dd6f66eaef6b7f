#pragma once

#include <QString>

class QDialog;

namespace Dtk::Widget {
class DAboutDialog;
}

// The About dialog that the main window's title bar menu opens.
namespace AboutDialog {

// The author's name in the dialog's author row.
inline const QString AuthorName = QStringLiteral("Quillet 开发组");

// The description the dialog shows.
inline const QString Description = QStringLiteral("一个面向 deepin/UOS 桌面的轻量待办工具。");

// A new parentless dialog that deletes itself when closed, filled with the app's icon, name,
// version and description, without acknowledgement or licence; not shown yet.
Dtk::Widget::DAboutDialog *create();

// Shows a new dialog, raised and active; its author row is added on the next event-loop turn,
// once the tool kit has laid the dialog out.
void show();

// Adds the "作者" row to the dialog's own layout, right below the description (10 px apart).
// A dialog laid out otherwise keeps its content; a warning says why.
void addAuthorRow(QDialog *dialog);

} // namespace AboutDialog
