/*
 * Checks, with small JSON arrays and a list of shown ids, which note NewNotes picks as the latest
 * one created among those shown.
 */
#include "TestMain.h"
#include "records/NewNotes.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestNewNotes final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The note a tray click brings forward.
    void latestShownNoteId_data()
    {
        QTest::addColumn<QByteArray>("notes");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("expected");
        // Note c is the newest of all but isn't shown, so b from March wins over a from January.
        QTest::newRow("newest created among the shown")
            << QByteArray(R"([{"id":"a","createdDate":"2025-01-01"},{"id":"b","createdDate":"2025-03-01"},
                             {"id":"c","createdDate":"2025-05-01"}])")
            << QStringList {u"a"_s, u"b"_s} << u"b"_s;
        // A later note takes over only with a strictly greater date, so array order settles a tie.
        QTest::newRow("equal dates: the earlier stays")
            << QByteArray(R"([{"id":"a","createdDate":"2025-01-01"},{"id":"b","createdDate":"2025-01-01"}])")
            << QStringList {u"a"_s, u"b"_s} << u"a"_s;
        // Without a createdDate, b counts as empty and loses in spite of its update in 2026.
        QTest::newRow("the update date does not count")
            << QByteArray(R"([{"id":"a","createdDate":"2025-01-01"},{"id":"b","updatedDate":"2026-01-01"}])")
            << QStringList {u"a"_s, u"b"_s} << u"a"_s;
        QTest::newRow("a missing date counts as empty")
            << QByteArray(R"([{"id":"a"}])") << QStringList {u"a"_s} << u"a"_s;
        QTest::newRow("an empty id is never chosen")
            << QByteArray(R"([{"id":"","createdDate":"2026-01-01"},{"id":"a","createdDate":"2025-01-01"}])")
            << QStringList {u""_s, u"a"_s} << u"a"_s;
        QTest::newRow("none shown") << QByteArray(R"([{"id":"a","createdDate":"2025-01-01"}])") << QStringList()
                                    << QString();
    }

    void latestShownNoteId()
    {
        QFETCH(QByteArray, notes);
        QFETCH(QStringList, shown);
        QFETCH(QString, expected);
        const QJsonArray records = QJsonDocument::fromJson(notes).array();
        // Malformed JSON would parse to an empty array, and the row with no note shown would then
        // pass without testing anything.
        QVERIFY(!records.isEmpty());
        QCOMPARE(NewNotes::latestShownNoteId(records, [&](const QString &id) { return shown.contains(id); }), expected);
    }
};

QUILLET_TEST_GUILESS_MAIN(TestNewNotes)
#include "tst_newnotes.moc"
