// Export through the real save dialog on the test session's display: the dialog the user sees
// and the package written where they chose.
#include "EditingSupport.h"
#include "app/TodoApp.h"
#include "platform/FileChooser.h"
#include "store/NotesStore.h"

#include <QApplication>
#include <QDate>
#include <QFileDialog>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;
using namespace EditingSupport;

class TestExportDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void exportThroughTheSaveDialog();
};

void TestExportDialog::init()
{
    // Qt's own dialog code runs under this rule too, so a warning logged while the dialog opens or
    // closes fails the test.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
}

void TestExportDialog::exportThroughTheSaveDialog()
{
    QJsonObject placed = note(u"n1"_s, u"本周"_s, {todo(u"t1"_s, u"Call the bank"_s, false, u"red"_s)});
    placed.insert(u"position"_s, QJsonObject {{u"x"_s, 1480}, {u"y"_s, 20}});
    placed.insert(u"windowLayer"_s, u"top"_s);
    StartedApp fixture({placed, note(u"n2"_s, u"Empty"_s, {})});
    QVERIFY(fixture.isValid());
    // Takes the place of the chooser with prepared answers, and has to be set before exportData()
    // asks for a path.
    fixture.app.setFileChooser(std::make_unique<DialogFileChooser>());
    const QString folder = fixture.home.path() + u"/exports"_s;
    // The folder must exist beforehand, because an export into a missing folder fails.
    QVERIFY(QDir().mkpath(folder));
    // Differs from the proposal in both folder and name, so finding the package here proves that
    // the user's choice was used.
    const QString target = folder + u"/备份.json"_s;

    // The lambda only records what it sees, and the checks run after exportData() has returned. A
    // failed check inside the lambda would leave the dialog open and the call waiting. The
    // defaults are values the checks reject, such as AcceptOpen for the mode.
    struct Seen
    {
        bool found = false;
        bool native = false;
        QString title;
        QString proposed;
        QStringList filters;
        QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    } seen;
    // Runs inside the dialog's own event loop, once the dialog is showing.
    QTimer::singleShot(0, this, [&] {
        QFileDialog *dialog = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *candidate = qobject_cast<QFileDialog *>(widget))
                dialog = candidate;
        }
        // Closing whatever modal window is open instead lets exportData() return, so the test ends
        // with the message about the missing dialog.
        if (!dialog) {
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
            return;
        }
        seen.found = true;
        seen.native = !dialog->isVisible();
        seen.title = dialog->windowTitle();
        seen.proposed = dialog->selectedFiles().value(0);
        seen.filters = dialog->nameFilters();
        seen.mode = dialog->acceptMode();
        if (seen.native) {
            // Cancels the dialog so that exportData() can return and the check on `native` can
            // report the reason.
            dialog->reject();
            return;
        }
        // The name must be selected before accept(), which takes it from the dialog. accept() is
        // protected in QFileDialog but public in QDialog, and the virtual call through the base
        // pointer still runs the override.
        dialog->selectFile(target);
        // QFileDialog::accept() checks the name as the dialog's own button does.
        static_cast<QDialog *>(dialog)->accept();
    });

    // Returns only after the lambda above has closed the dialog.
    const QString message = fixture.app.exportData();

    QVERIFY2(seen.found, "no QFileDialog among the top-level widgets");
    QVERIFY2(!seen.native, "the platform theme shows a native dialog; run with Qt::AA_DontUseNativeDialogs");
    QCOMPARE(seen.title, u"导出数据"_s);
    QCOMPARE(seen.mode, QFileDialog::AcceptSave);
    QCOMPARE(seen.filters, QStringList({u"JSON 数据包 (*.json)"_s}));
    const QString prefix = fixture.home.path() + u"/Quillet待办-"_s;
    QVERIFY2(seen.proposed.startsWith(prefix) && seen.proposed.endsWith(u".json"_s), qPrintable(seen.proposed));
    // The date was read while the dialog opened; accept either side of a midnight.
    const QDate proposedDate = QDate::fromString(seen.proposed.mid(prefix.size(), 10), u"yyyy-MM-dd"_s);
    QVERIFY2(proposedDate == QDate::currentDate() || proposedDate == QDate::currentDate().addDays(-1),
             qPrintable(seen.proposed));

    QCOMPARE(message, u"数据导出成功"_s);
    const QByteArray bytes = readFile(target);
    const QJsonObject package {{u"notes"_s, fixture.app.notesStore().notes()}};
    QCOMPARE(QJsonDocument::fromJson(bytes).object(), package);
    QCOMPARE(bytes, QJsonDocument(package).toJson(QJsonDocument::Indented));
    QCOMPARE(fixture.app.notesStore().notes(), fixture.storedNotes());
}

int main(int argc, char *argv[])
{
    // Widgets need a QApplication; the dialog appears on the session's display.
    QApplication application(argc, argv);
    TestExportDialog test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_exportdialog.moc"
