/*
 * Checks the about dialog on real ones from AboutDialog::create() and show(), and on small
 * hand-built ones whose layouts vary. The data functions describe the hand-built layouts by piece
 * names or by a shape number. entriesLayout() finds the box layout again through the version
 * label, so that the tests can check by index what addAuthorRow() inserted. init() makes
 * unannounced warnings fail, so a test that provokes one must announce it before the call.
 */
#include "TestMain.h"
#include "tray/AboutDialog.h"

#include <DAboutDialog>
#include <DLabel>

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// Goes from the version label to its parent widget and takes that widget's layout. The result is
// null when there is no such label, or when the layout is missing or not a box layout, so callers
// check it where that can happen.
QBoxLayout *entriesLayout(QDialog *dialog)
{
    auto *version = dialog->findChild<QLabel *>(u"VersionLabel"_s);
    return version ? qobject_cast<QBoxLayout *>(version->parentWidget()->layout()) : nullptr;
}

// A dialog whose content widget holds, in one vertical box layout, the pieces named in order:
// "caption" (a plain label), "VersionLabel", "DescriptionLabel", "description" (an unnamed label
// with the description text) and "wrapped DescriptionLabel" (the label inside a plain widget).
std::unique_ptr<QDialog> dialogWith(const QStringList &pieces)
{
    auto dialog = std::make_unique<QDialog>();
    // The content widget belongs to the dialog, and the labels and wrappers below it, so deleting
    // the returned dialog frees the whole tree.
    auto *content = new QWidget(dialog.get());
    auto *layout = new QVBoxLayout(content);
    layout->setSpacing(0);
    for (const QString &piece : pieces) {
        auto *label = new QLabel(content);
        if (piece == u"caption") {
            label->setText(u"标题"_s);
            QFont font = label->font();
            // This size marks the caption: authorRowAnchor() takes a title of 11 pixels as proof
            // that the caption's font was copied.
            font.setPixelSize(11);
            label->setFont(font);
        } else if (piece == u"VersionLabel") {
            label->setObjectName(piece);
            label->setText(u"2.1.1"_s);
        } else {
            // The named and the unnamed description carry the same text. For the piece
            // "description" that text is the only thing that tells it apart.
            label->setText(AboutDialog::Description);
            label->setWordWrap(true);
            // The match is case-sensitive: "DescriptionLabel" and "wrapped DescriptionLabel" get
            // the object name, "description" does not.
            if (piece.endsWith(u"DescriptionLabel"))
                label->setObjectName(u"DescriptionLabel"_s);
        }
        if (piece.startsWith(u"wrapped")) {
            auto *wrapper = new QWidget(content);
            auto *wrapperLayout = new QHBoxLayout(wrapper);
            // The label moves from the content widget into the wrapper, so the outer layout holds
            // the wrapper and indexOf() on that layout no longer finds the label itself.
            label->setParent(wrapper);
            wrapperLayout->addWidget(label);
            layout->addWidget(wrapper);
        } else {
            layout->addWidget(label);
        }
    }
    return dialog;
}

} // namespace

class TestAboutDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void contents();
    void authorRowFollowsTheDescription();
    void authorRowAnchor_data();
    void authorRowAnchor();
    void unexpectedLayoutKeepsTheContent_data();
    void unexpectedLayoutKeepsTheContent();
    void everyOpeningShowsANewDialog();
};

void TestAboutDialog::initTestCase()
{
    QCoreApplication::setApplicationVersion(u"2.1.1"_s);
}

void TestAboutDialog::init()
{
    // Qt Test drops the pattern when a test function ends, so it is set here before each one and
    // not once in initTestCase().
    QTest::failOnWarning(QRegularExpression(u".*"_s));
}

void TestAboutDialog::contents()
{
    // The dialog has no parent, so the test owns it. It is never closed here, so delete-on-close
    // does not fire and the pointer stays its only owner.
    std::unique_ptr<Dtk::Widget::DAboutDialog> dialog(AboutDialog::create());
    QVERIFY(!dialog->parent());
    QVERIFY(dialog->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(dialog->size(), QSize(540, 290));
    // Equal minimum and maximum sizes mean the user cannot resize the dialog.
    QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
    QVERIFY(!dialog->windowIcon().isNull());
    QCOMPARE(dialog->productName(), u"Quillet待办"_s);
    QCOMPARE(dialog->findChild<QLabel *>(u"ProductNameLabel"_s)->text(), u"Quillet待办"_s);
    QCOMPARE(dialog->findChild<QLabel *>(u"VersionLabel"_s)->text(), u"2.1.1"_s);
    QCOMPARE(dialog->findChild<QLabel *>(u"DescriptionLabel"_s)->text(), u"一个面向 deepin/UOS 桌面的轻量待办工具。"_s);
    // Labels left to guess their format would run a version or name that looks like markup.
    for (const QString &name : {u"ProductNameLabel"_s, u"VersionLabel"_s, u"DescriptionLabel"_s})
        QCOMPARE(dialog->findChild<QLabel *>(name)->textFormat(), Qt::PlainText);

    // Child widgets report themselves invisible until their window is shown. Without this step the
    // checks for hidden labels below would pass whatever the dialog does.
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QVERIFY(!dialog->findChild<QLabel *>(u"LicenseLabel"_s)->isVisible());
    const auto labels = dialog->findChildren<QLabel *>();
    for (const QLabel *label : labels)
        QVERIFY2(!label->isVisible() || !label->text().contains(u"开源软件"_s), "the acknowledgement is hidden");
}

void TestAboutDialog::authorRowFollowsTheDescription()
{
    std::unique_ptr<Dtk::Widget::DAboutDialog> dialog(AboutDialog::create());
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    // The row is added by a direct call here; everyOpeningShowsANewDialog() covers the row that
    // show() brings by itself.
    AboutDialog::addAuthorRow(dialog.get());

    QBoxLayout *layout = entriesLayout(dialog.get());
    QVERIFY(layout);
    auto *description = dialog->findChild<QLabel *>(u"DescriptionLabel"_s);
    const int index = layout->indexOf(description);
    // Zero is not enough, because the caption is read from index - 1 below. A description that is
    // not directly in the layout would give -1.
    QVERIFY(index > 0);
    auto *title = dialog->findChild<QLabel *>(u"AuthorTitleLabel"_s);
    auto *author = dialog->findChild<QLabel *>(u"AuthorLabel"_s);
    QVERIFY(title && author);
    // The expected order is description, spacer, title, author, at index to index + 3.
    QVERIFY(layout->itemAt(index + 1)->spacerItem());
    QCOMPARE(layout->itemAt(index + 2)->widget(), title);
    QCOMPARE(layout->itemAt(index + 3)->widget(), author);
    QCOMPARE(title->text(), u"作者"_s);
    QCOMPARE(author->text(), u"Quillet 开发组"_s);
    QCOMPARE(title->textFormat(), Qt::PlainText);
    QCOMPARE(author->textFormat(), Qt::PlainText);
    // The lookups above accept any QLabel, so the casts make sure that both are DLabel objects.
    QVERIFY(qobject_cast<Dtk::Widget::DLabel *>(title));
    QVERIFY(qobject_cast<Dtk::Widget::DLabel *>(author));

    // The title looks like the description's caption, the name like the description.
    const QWidget *caption = layout->itemAt(index - 1)->widget();
    QCOMPARE(title->font(), caption->font());
    QCOMPARE(title->contentsMargins(), caption->contentsMargins());
    // Both draw in the caption's grey, not in the description's text colour.
    const QColor grey = caption->palette().color(caption->foregroundRole());
    QCOMPARE(title->palette().color(title->foregroundRole()), grey);
    // If the two colours were equal, the comparison above could not show which one the title took.
    QVERIFY(grey != description->palette().color(description->foregroundRole()));
    QCOMPARE(author->font(), description->font());
    QCOMPARE(author->wordWrap(), description->wordWrap());
    QCOMPARE(author->alignment(), description->alignment());

    // Widgets added to a visible window are shown through the event loop, so this waits before the
    // positions are read.
    QTRY_VERIFY(title->isVisible());
    // bottom() is the last row inside the rectangle, hence the extra 1. A description at y 100
    // with height 20 has its bottom at 119, and a title at y 130 gives 130 - 119 - 1 = 10.
    QCOMPARE(title->y() - description->geometry().bottom() - 1, 10);
    QCOMPARE(author->y(), title->geometry().bottom() + 1);
}

void TestAboutDialog::authorRowAnchor_data()
{
    QTest::addColumn<QStringList>("pieces");
    // Index of the layout item that the row must follow; the spacer, title and author come right
    // after it.
    QTest::addColumn<int>("anchorIndex");
    QTest::addColumn<bool>("titleStyled");

    // The description is item 3, so the row takes 4, 5 and 6 and the last caption moves from 4 to
    // 7. The row must go in the middle, not at the end.
    QTest::newRow("named description")
        << QStringList {u"caption"_s, u"VersionLabel"_s, u"caption"_s, u"DescriptionLabel"_s, u"caption"_s} << 3
        << true;
    QTest::newRow("description known by its text")
        << QStringList {u"caption"_s, u"VersionLabel"_s, u"caption"_s, u"description"_s} << 3 << true;
    // The anchor is the wrapper at index 2, since the label has no index of its own in the outer
    // layout.
    QTest::newRow("description inside a widget of the layout")
        << QStringList {u"VersionLabel"_s, u"caption"_s, u"wrapped DescriptionLabel"_s} << 2 << true;
    QTest::newRow("no description: after the version")
        << QStringList {u"caption"_s, u"VersionLabel"_s, u"caption"_s} << 1 << true;
    QTest::newRow("version first: nothing to copy for the title") << QStringList {u"VersionLabel"_s} << 0 << false;
}

void TestAboutDialog::authorRowAnchor()
{
    QFETCH(QStringList, pieces);
    QFETCH(int, anchorIndex);
    QFETCH(bool, titleStyled);

    const std::unique_ptr<QDialog> dialog = dialogWith(pieces);
    AboutDialog::addAuthorRow(dialog.get());

    QBoxLayout *layout = entriesLayout(dialog.get());
    // Three items are added: the spacer, the title and the author.
    QCOMPARE(layout->count(), pieces.size() + 3);
    QSpacerItem *spacing = layout->itemAt(anchorIndex + 1)->spacerItem();
    QVERIFY(spacing);
    QCOMPARE(spacing->sizeHint().height(), 10);
    auto *title = qobject_cast<QLabel *>(layout->itemAt(anchorIndex + 2)->widget());
    auto *author = qobject_cast<QLabel *>(layout->itemAt(anchorIndex + 3)->widget());
    QVERIFY(title && author);
    QCOMPARE(title->objectName(), u"AuthorTitleLabel"_s);
    QCOMPARE(author->objectName(), u"AuthorLabel"_s);
    // The title belongs to the layout's own widget even when the description sits in a wrapper.
    QCOMPARE(title->parentWidget(), layout->parentWidget());
    // Comparing two truth values tests both directions: a row with titleStyled false fails if the
    // title does have the 11 pixel font.
    QCOMPARE(title->font().pixelSize() == 11, titleStyled);
}

void TestAboutDialog::unexpectedLayoutKeepsTheContent_data()
{
    // Shape 0 leaves the version label unnamed, 1 puts it in a grid, and 2 names it but leaves it
    // out of the box layout.
    QTest::addColumn<int>("shape");
    QTest::addColumn<QString>("warning");

    QTest::newRow("no version label") << 0 << u"Unable to add author field to about dialog"_s;
    QTest::newRow("version in a grid") << 1 << u"Unable to add author field to about dialog"_s;
    QTest::newRow("version outside the layout")
        << 2 << u"Unable to locate description or version field in about dialog"_s;
}

void TestAboutDialog::unexpectedLayoutKeepsTheContent()
{
    QFETCH(int, shape);
    QFETCH(QString, warning);

    QDialog dialog;
    auto *content = new QWidget(&dialog);
    // The label is a child of the content widget in every shape, so a search by name can find it
    // even when no layout holds it.
    auto *version = new QLabel(u"2.1.1"_s, content);
    if (shape != 0)
        version->setObjectName(u"VersionLabel"_s);
    if (shape == 1) {
        auto *grid = new QGridLayout(content);
        grid->addWidget(version, 0, 0);
    } else {
        auto *box = new QVBoxLayout(content);
        box->addWidget(new QLabel(u"标题"_s, content));
    }

    // This must precede the call. The test also fails if the warning never comes, so the message
    // is required and not just tolerated.
    QTest::ignoreMessage(QtWarningMsg, warning.toUtf8().constData());
    AboutDialog::addAuthorRow(&dialog);
    QVERIFY(!dialog.findChild<QLabel *>(u"AuthorTitleLabel"_s));
    QVERIFY(!dialog.findChild<QLabel *>(u"AuthorLabel"_s));
}

void TestAboutDialog::everyOpeningShowsANewDialog()
{
    if (QGuiApplication::platformName() == u"offscreen") {
        // Each ignoreMessage() covers one message, and each of the two openings raises its window.
        // On other platforms the warning is not expected, and waiting for it would fail the test.
        for (int i = 0; i < 2; ++i)
            QTest::ignoreMessage(QtWarningMsg, "This plugin does not support raise()");
    }
    AboutDialog::show();
    AboutDialog::show();

    QList<Dtk::Widget::DAboutDialog *> dialogs;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<Dtk::Widget::DAboutDialog *>(widget))
            dialogs.append(dialog);
    }
    QCOMPARE(dialogs.size(), 2);
    for (Dtk::Widget::DAboutDialog *dialog : dialogs) {
        QVERIFY(dialog->isVisible());
        // The row may appear only after show() has returned, so the event loop gets time to run.
        QTRY_VERIFY(dialog->findChild<QLabel *>(u"AuthorLabel"_s));
        // Opening the second dialog must not add another row to the first.
        QCOMPARE(dialog->findChildren<QLabel *>(u"AuthorLabel"_s).size(), 1);
        dialog->close();
    }
    // Closing only schedules the deletion. Sending the deferred deletes now destroys the dialogs,
    // after which the pointers in the list are dangling, so the last check asks for the top-level
    // widgets afresh.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget *widget : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<Dtk::Widget::DAboutDialog *>(widget));
}

QUILLET_TEST_MAIN(TestAboutDialog)

#include "tst_aboutdialog.moc"
