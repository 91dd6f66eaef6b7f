/*
 * Builds the About dialog and adds an author row to the layout the tool kit made for it. create
 * fills in the standard fields; show displays the dialog and leaves addAuthorRow to the event
 * loop. The row is placed by searching the widget tree for the description label, or else the
 * version label, and its two labels copy the look of their neighbours. If the search fails, the
 * dialog stays as it was.
 */
#include "AboutDialog.h"

#include "shell/ApplicationIcon.h"

#include <DAboutDialog>
#include <DLabel>

#include <QBoxLayout>
#include <QCoreApplication>
#include <QDebug>
#include <QTimer>

namespace AboutDialog {

namespace {

constexpr int AuthorRowSpacing = 10;

const QString ProductName = QStringLiteral("Quillet待办");

// The index of the layout item that holds widget, directly or through its ancestors; -1 if none.
int indexInLayout(QBoxLayout *layout, QWidget *widget)
{
    // A layout knows only its direct items, so a label inside a wrapper widget is found by
    // climbing until an ancestor is one of them.
    for (QWidget *current = widget; current; current = current->parentWidget()) {
        const int index = layout->indexOf(current);
        if (index >= 0)
            return index;
    }
    return -1;
}

QLabel *descriptionLabel(QDialog *dialog, QLabel *versionLabel)
{
    if (auto *label = dialog->findChild<QLabel *>(QStringLiteral("DescriptionLabel")))
        return label;
    // Without the object name, the label is recognised by its text, which create set to the same
    // Description constant.
    const auto siblings = versionLabel->parentWidget()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
    for (QLabel *sibling : siblings) {
        if (sibling != versionLabel && sibling->text() == Description)
            return sibling;
    }
    return nullptr;
}

Dtk::Widget::DLabel *styledLabel(const QString &text, const QString &objectName, QWidget *parent, QWidget *source)
{
    auto *label = new Dtk::Widget::DLabel(text, parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    // Without a source the label keeps the default look; the row is still added.
    if (!source)
        return label;
    label->setFont(source->font());
    label->setPalette(source->palette());
    label->setSizePolicy(source->sizePolicy());
    label->setContentsMargins(source->contentsMargins());
    if (auto *sourceLabel = qobject_cast<QLabel *>(source)) {
        label->setAlignment(sourceLabel->alignment());
        label->setWordWrap(sourceLabel->wordWrap());
    }
    return label;
}

} // namespace

Dtk::Widget::DAboutDialog *create()
{
    auto *dialog = new Dtk::Widget::DAboutDialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const QIcon icon = applicationIcon();
    dialog->setWindowIcon(icon);
    dialog->setProductIcon(icon);
    dialog->setProductName(ProductName);
    dialog->setVersion(QCoreApplication::applicationVersion());
    dialog->setDescription(Description);
    dialog->setAcknowledgementVisible(false);
    dialog->setLicenseEnabled(false);
    return dialog;
}

void show()
{
    Dtk::Widget::DAboutDialog *dialog = create();
    dialog->show();
    // The dialog is also the timer's context object, so the call is dropped if the dialog is
    // destroyed first.
    QTimer::singleShot(0, dialog, [dialog] { addAuthorRow(dialog); });
    dialog->raise();
    dialog->activateWindow();
}

void addAuthorRow(QDialog *dialog)
{
    auto *versionLabel = dialog->findChild<QLabel *>(QStringLiteral("VersionLabel"));
    QWidget *container = versionLabel ? versionLabel->parentWidget() : nullptr;
    auto *layout = container ? qobject_cast<QBoxLayout *>(container->layout()) : nullptr;
    if (!layout) {
        qWarning() << "Unable to add author field to about dialog";
        return;
    }

    QLabel *anchor = descriptionLabel(dialog, versionLabel);
    int index = anchor ? indexInLayout(layout, anchor) : -1;
    // With no usable description label, the row goes below the version instead.
    if (index < 0) {
        anchor = versionLabel;
        index = indexInLayout(layout, anchor);
    }
    if (index < 0) {
        qWarning() << "Unable to locate description or version field in about dialog";
        return;
    }

    // The item just above the anchor is taken for its title. If it is a spacer it has no widget,
    // and the new title goes unstyled.
    QLayoutItem *before = index > 0 ? layout->itemAt(index - 1) : nullptr;
    QWidget *titleSource = before ? before->widget() : nullptr;
    auto *title = styledLabel(QStringLiteral("作者"), QStringLiteral("AuthorTitleLabel"), container, titleSource);
    auto *author = styledLabel(AuthorName, QStringLiteral("AuthorLabel"), container, anchor);
    // Each insertion shifts what follows, so the indices count up: with the anchor at 4, the gap
    // lands at 5, the title at 6 and the name at 7.
    layout->insertSpacing(index + 1, AuthorRowSpacing);
    layout->insertWidget(index + 2, title);
    layout->insertWidget(index + 3, author);
}

} // namespace AboutDialog
