// Titles and todos that look like markup, walked through every window and dialog the app shows:
// each text shows literally, and nothing they name is fetched from the loopback server whose
// address their picture links carry.

#include "SceneFixtures.h"

#include <QBuffer>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using namespace Qt::Literals::StringLiterals;
using namespace SceneFixtures;

namespace {

// Answers every request with a small picture and remembers the paths asked for.
class LoopbackServer final : public QObject
{
public:
    // Listens on a port the system picks, since none is given, and the picture is encoded once
    // here so that each answer can reuse the same bytes.
    LoopbackServer()
    {
        QImage picture(4, 4, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        QBuffer buffer(&m_picture);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several waiting sockets, so the queue is
            // drained until it returns null.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // One answer per connection, once its request line is in.
                    if (socket->property("answered").toBool() || !socket->canReadLine())
                        return;
                    // readyRead can fire again for the headers that follow, and without this mark
                    // they would be taken for a second request line.
                    socket->setProperty("answered", true);
                    // A request line "GET /title.png HTTP/1.1" splits into three words, and the
                    // second is recorded. value(1) yields an empty path for a line with fewer
                    // words instead of reading past the end.
                    const QList<QByteArray> words = socket->readLine().split(' ');
                    m_paths.append(QString::fromLatin1(words.value(1)));
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\nContent-Length: "
                                  + QByteArray::number(m_picture.size()) + "\r\n\r\n" + m_picture);
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QString base() const { return u"http://127.0.0.1:%1"_s.arg(m_server.serverPort()); }
    const QStringList &paths() const { return m_paths; }

private:
    QTcpServer m_server;
    QByteArray m_picture;
    QStringList m_paths;
};

struct Hostile
{
    const char *tag;
    QString text;
};

// Builds the rows' texts. The port in base must be known already, so the server has to listen
// before this is called.
QList<Hostile> hostileTexts(const QString &base)
{
    QString longText = u"<img src=\""_s + base + u"/long.png\">"_s;
    // Each round adds 9 characters, so the loop runs past 10000 and the cut below can fall inside
    // a tag. With a five-digit port the picture link takes 43 characters, 1106 rounds bring the
    // text to 9997, and the cut leaves "长<b" at the end. The link stands first so that it survives
    // the cut.
    while (longText.size() < 10000)
        longText += u"长<b>文</b>"_s;
    longText.truncate(10000);
    return {
        {"picture", u"<img src=\""_s + base + u"/title.png\">"_s},
        {"picture after text", u"买菜 <img src=\""_s + base + u"/inline.png\" width=\"300\">"_s},
        {"local picture", u"<img src=\"file:///usr/share/icons/hicolor/48x48/apps/x.png\">图"_s},
        {"bold", u"<b>粗体</b>"_s},
        {"link", u"<a href=\""_s + base + u"/link\">点我</a>"_s},
        {"entities", u"&lt;b&gt; &amp; &#39;x&#39;"_s},
        {"line breaks", u"第一行\n<i>第二行</i>\r\n  第三行"_s},
        {"right to left", u"\u202Eabc<u>def</u>\u202C 尾"_s},
        {"zero width", u"a\u200Bb\u200Dc\uFEFF<s>d</s>"_s},
        {"ten thousand characters", longText},
    };
}

// Pads the index to two digits, so that 3 gives "1718000000003". initTestCase and rows() both
// derive ids from the index through this, which ties each row to its note.
QString noteId(int index)
{
    return u"17180000000%1"_s.arg(index, 2, 10, QLatin1Char('0'));
}

QString secondTodo(const QString &text)
{
    return u"待办 "_s + text;
}

// What one walk over a window found: the strings its texts display, and the texts that would
// have run as markup.
struct Walk
{
    QStringList shown;
    QStringList failures;
};

// The markup the main window builds around an escaped text: its highlight spans and line breaks.
const QRegularExpression OwnMarkup(u"<span style=\"[^\"<>]*\">|</span>|<br>"_s);
// The entities that escaping produces. A text holding "&lt;b&gt;" arrives as "&amp;lt;b&amp;gt;",
// and removing "&amp;" leaves "lt;b" and "gt;" with no ampersand behind. The removal is a single
// pass, so what it leaves is not matched anew.
const QRegularExpression OwnEntity(u"&(amp|lt|gt|quot|#39|nbsp);"_s);

// The plain text a rich text displays, or a failure when it holds markup of the user's.
QString richDisplay(const QString &markup, const QString &name, QStringList &failures)
{
    QString rest = markup;
    rest.remove(OwnMarkup);
    rest.remove(OwnEntity);
    // Once the window's own spans, breaks and entities are gone, a remaining angle bracket or
    // ampersand must come from a text that was not escaped.
    if (rest.contains(u'<') || rest.contains(u'>') || rest.contains(u'&'))
        failures.append(name + u": markup of the text runs: "_s + markup.left(200));
    // A second check, independent of the patterns above: Qt parses the markup and each fragment is
    // asked whether it became a picture or an anchor.
    QTextDocument document;
    document.setHtml(markup);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            if (format.isImageFormat() || format.isAnchor())
                failures.append(name + u": a picture or link is drawn: "_s + markup.left(200));
        }
    }
    // Non-breaking spaces come back as ordinary spaces and breaks as newlines, so the result can
    // be compared with the original text.
    return document.toPlainText();
}

// Visits the item and all its descendants without asking whether they are visible, so texts in
// hidden items are recorded and checked too.
void walk(QQuickItem *item, Walk &out)
{
    const QString name
        = item->objectName().isEmpty() ? QString::fromLatin1(item->metaObject()->className()) : item->objectName();
    const QString text = item->property("text").toString();
    // An item without this property yields 0, which equals Qt::PlainText. That does no harm,
    // because the value is read only after the class test below.
    const int format = item->property("textFormat").toInt();
    // Matching by class name also takes in derived types, such as Label for Text, TextArea for
    // TextEdit and TextField for TextInput.
    if (item->inherits("QQuickText")) {
        // AutoText counts as plain only when Qt's own guess finds no markup in this very text.
        // StyledText and MarkdownText reach the last branch and fail whatever they hold.
        if (format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(text)))
            out.shown.append(text);
        else if (format == Qt::RichText)
            out.shown.append(richDisplay(text, name, out.failures));
        else
            out.failures.append(name + u": shown as markup: "_s + text.left(200));
    } else if (item->inherits("QQuickTextEdit")) {
        if (format == Qt::PlainText)
            out.shown.append(text);
        else
            out.failures.append(name + u": edited as markup: "_s + text.left(200));
    } else if (item->inherits("QQuickTextInput")) {
        // TextInput has no rich format, so its text is literal by nature.
        out.shown.append(text);
    }
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        walk(child, out);
}

Walk walkWindow(QQuickWindow *window)
{
    Walk out;
    walk(window->contentItem(), out);
    return out;
}

// Editors and rich text keep every kind of line break as one.
QString unifiedBreaks(QString text)
{
    // The pair must go first: replacing the lone carriage return before it would turn one break
    // into two.
    text.replace(u"\r\n"_s, u"\n"_s);
    for (const QChar separator : {QChar(u'\r'), QChar(QChar::LineSeparator), QChar(QChar::ParagraphSeparator)})
        text.replace(separator, u'\n');
    return text;
}

// True when a displayed string is the text itself or, cut short with an ellipsis, its start.
bool showsStartOf(const QStringList &shown, const QString &original)
{
    const QString text = unifiedBreaks(original);
    for (const QString &entry : shown) {
        QString display = unifiedBreaks(entry);
        if (display == text)
            return true;
        // A title elided to "买菜 <im…" loses its ellipsis and is accepted because the original
        // starts with "买菜 <im". An ellipsis alone is refused, since what remains is empty and each
        // text starts with the empty string.
        for (const QString &ellipsis : {u"…"_s, u"..."_s}) {
            if (display.endsWith(ellipsis)) {
                display.chop(ellipsis.size());
                if (!display.isEmpty() && text.startsWith(display))
                    return true;
            }
        }
    }
    return false;
}

// Cuts each string to 80 characters to keep a failure message readable beside the
// ten-thousand-character text.
QString describe(const QStringList &shown)
{
    QStringList cut;
    for (const QString &display : shown)
        cut.append(display.left(80));
    return cut.join(u" | "_s);
}

} // namespace

// Qt Test runs the slots in the order they are declared, so a new window test belongs above
// nothingIsFetched. One scene and one server serve all the rows, and the list of requested paths
// is never cleared between them.
class TestHostileText final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_texts = hostileTexts(m_server.base());
        QJsonArray notes;
        for (int i = 0; i < m_texts.size(); ++i) {
            const QString &text = m_texts.at(i).text;
            notes.append(
                note(noteId(i), text, {todo(noteId(i) + u"-a"_s, text), todo(noteId(i) + u"-b"_s, secondTodo(text))}));
        }
        m_scene = std::make_unique<ListScene>(notes);
        QVERIFY(m_scene->open());
    }

    void cleanupTestCase() { m_scene.reset(); }

    void noteWindow_data() { rows(); }
    void noteWindow()
    {
        QFETCH(QString, id);
        QFETCH(QString, text);
        m_scene->app->showNoteOnDesktop(id);
        QQuickView *view = m_scene->app->noteWindows().noteWindow(id);
        QVERIFY(view);
        QVERIFY(QTest::qWaitForWindowExposed(view));
        QTRY_VERIFY(findItem(view->contentItem(), u"todoRow_"_s + id + u"-a"_s));

        Walk walked = walkWindow(view);
        QVERIFY2(walked.failures.isEmpty(), qPrintable(walked.failures.join(u'\n')));
        QVERIFY2(showsStartOf({findItem(view->contentItem(), u"titleShown"_s)->property("text").toString()}, text),
                 qPrintable(describe(walked.shown)));
        QVERIFY2(showsStartOf(walked.shown, text), qPrintable(describe(walked.shown)));
        // A long first todo can push the second out of the list's view.
        if (findItem(view->contentItem(), u"todoRow_"_s + id + u"-b"_s))
            QVERIFY2(showsStartOf(walked.shown, secondTodo(text)), qPrintable(describe(walked.shown)));

        QQuickItem *toast = findItem(view->contentItem(), u"toast"_s);
        // The toast is shown after the first walk, so the window is walked again to include its
        // label.
        QVERIFY(QMetaObject::invokeMethod(toast, "show", Q_ARG(QString, text)));
        walked = walkWindow(view);
        QVERIFY2(walked.failures.isEmpty(), qPrintable(walked.failures.join(u'\n')));
        QCOMPARE(findItem(toast, u"toastLabel"_s)->property("text").toString(), text);

        // The note is hidden and waited for, so that its window does not stay open into the next
        // row.
        m_scene->app->hideNote(id);
        QTRY_VERIFY(!view->isVisible());
    }

    // A row that failed leaves no search or dialog behind for the next.
    void init()
    {
        // Qt Test drops this setting after each test function, so it has to be renewed here. From
        // now on a warning with any wording fails the row.
        QTest::failOnWarning(QRegularExpression(u".*"_s));
        QQuickWindow *window = m_scene->window();
        QVERIFY(QMetaObject::invokeMethod(window, "setSearchTerm", Q_ARG(QString, QString())));
        for (const QString &name : {u"deleteDialog"_s, u"syncDateDialog"_s})
            QVERIFY(QMetaObject::invokeMethod(window->findChild<QObject *>(name), "close"));
    }

    void mainWindow_data() { rows(); }
    void mainWindow()
    {
        QFETCH(QString, id);
        QFETCH(QString, text);
        QQuickWindow *window = m_scene->window();
        window->setProperty("selectedNoteId", id);
        QTRY_VERIFY(m_scene->item(u"detailTodoRow_"_s + id + u"-a"_s));
        QCOMPARE(m_scene->item(u"detailTitleEditor"_s)->property("text").toString(), text);
        // A long todo shows its start, elided, until its editor takes the focus.
        const QString shown
            = unifiedBreaks(m_scene->item(u"todoEditor_"_s + id + u"-a"_s)->property("text").toString());
        const QString whole = unifiedBreaks(text);
        // Only the single character "…" is accepted here, and chopped(1) removes exactly that
        // before the comparison.
        QVERIFY2(shown == whole || (shown.endsWith(u'…') && whole.startsWith(shown.chopped(1))),
                 qPrintable(shown.left(200)));
        Walk walked = walkWindow(window);
        QVERIFY2(walked.failures.isEmpty(), qPrintable(walked.failures.join(u'\n')));
        QVERIFY2(showsStartOf(walked.shown, text), qPrintable(describe(walked.shown)));

        // The start of the hostile text as the search term, so that the mark falls in what the
        // elided title shows: the list and the pane mark it.
        QVERIFY(QMetaObject::invokeMethod(window, "setSearchTerm", Q_ARG(QString, text.left(5))));
        QTRY_VERIFY(m_scene->item(u"detailTitleHighlight"_s)->isVisible());
        QTRY_VERIFY(m_scene->item(u"todoHighlight"_s)->isVisible());
        walked = walkWindow(window);
        QVERIFY2(walked.failures.isEmpty(), qPrintable(walked.failures.join(u'\n')));
        const QString title = m_scene->item(u"detailTitleHighlight"_s)->property("text").toString();
        // Proves that the highlighted form is the one under test; a title without a mark would say
        // nothing about how spans and escaped text combine.
        QVERIFY2(title.contains(u"<span style="_s), qPrintable(title.left(200)));
        // Failures collected here are dropped because the walk just above has already checked
        // these items and reported theirs.
        QStringList ignored;
        QVERIFY2(showsStartOf({richDisplay(title, {}, ignored)}, text), qPrintable(title.left(200)));
        // The search starts at this note's row, so the title of another note cannot answer for it.
        QQuickItem *rowTitle = findItem(m_scene->item(u"noteRow_"_s + id), u"rowTitle"_s);
        QVERIFY(rowTitle);
        QVERIFY2(showsStartOf({richDisplay(rowTitle->property("text").toString(), {}, ignored)}, text),
                 qPrintable(rowTitle->property("text").toString().left(200)));
        // The highlight is cleared before the dialogs open, so the walks that follow see the
        // window in its unsearched state.
        QVERIFY(QMetaObject::invokeMethod(window, "setSearchTerm", Q_ARG(QString, QString())));

        QObject *deleteDialog = window->findChild<QObject *>(u"deleteDialog"_s);
        QVERIFY(QMetaObject::invokeMethod(window, "openDeleteDialog", Q_ARG(QString, id), Q_ARG(QString, text)));
        QTRY_VERIFY(deleteDialog->property("opened").toBool());
        walked = walkWindow(window);
        QVERIFY2(walked.failures.isEmpty(), qPrintable(walked.failures.join(u'\n')));
        QCOMPARE(m_scene->item(u"deleteQuestion"_s)->property("text").toString(), u"确认删除「"_s + text + u"」？"_s);
        QVERIFY(QMetaObject::invokeMethod(deleteDialog, "close"));
        // Closing may take a transition, and waiting for it keeps this dialog out of the next
        // walk.
        QTRY_VERIFY(!deleteDialog->property("visible").toBool());

        QObject *dateDialog = window->findChild<QObject *>(u"syncDateDialog"_s);
        QVERIFY(QMetaObject::invokeMethod(window, "chooseCalendarSyncDate", Q_ARG(QString, id)));
        QTRY_VERIFY(dateDialog->property("opened").toBool());
        walked = walkWindow(window);
        QVERIFY2(walked.failures.isEmpty(), qPrintable(walked.failures.join(u'\n')));
        QVERIFY(QMetaObject::invokeMethod(dateDialog, "close"));
        QTRY_VERIFY(!dateDialog->property("visible").toBool());

        // The argument is a QVariant here and a QString in the calls above because invokeMethod
        // matches the declared parameter types and returns false when they differ.
        QVERIFY(QMetaObject::invokeMethod(window, "notify", Q_ARG(QVariant, text)));
        QTRY_VERIFY(m_scene->item(u"floatingMessageText"_s));
        walked = walkWindow(window);
        QVERIFY2(walked.failures.isEmpty(), qPrintable(walked.failures.join(u'\n')));
        QVERIFY2(walked.shown.contains(text), qPrintable(describe(walked.shown)));
    }

    void settingsWindow_data() { rows(); }
    void settingsWindow()
    {
        QFETCH(QString, text);
        m_scene->app->showSettingsWindow();
        QQuickView *view = m_scene->app->settingsWindow();
        QVERIFY(view);
        QVERIFY(QTest::qWaitForWindowExposed(view));
        QQuickItem *toast = findItem(view->contentItem(), u"settingsToast"_s);
        // setProperty returns false when the item declares no such property, so a renamed one
        // fails here instead of leaving the toast empty.
        QVERIFY(toast->setProperty("message", text));
        const Walk walked = walkWindow(view);
        QVERIFY2(walked.failures.isEmpty(), qPrintable(walked.failures.join(u'\n')));
        QCOMPARE(findItem(toast, u"toastLabel"_s)->property("text").toString(), text);
    }

    // Run last: a picture the test itself puts in the main window as markup is fetched, so
    // pictures named by the texts above would have been asked for by the time it is.
    void nothingIsFetched()
    {
        // The probe uses the main window's own engine, so its picture is loaded through the same
        // network access as the window's would be.
        QQmlEngine *engine = qmlEngine(m_scene->window());
        QVERIFY(engine);
        QQmlComponent component(engine);
        component.setData("import QtQuick\nText { textFormat: Text.StyledText }", {});
        // The pointer owns the item, since setParentItem below sets only the visual parent. The
        // probe leaves the window when the function ends.
        std::unique_ptr<QObject> probe(component.create());
        QVERIFY2(probe, qPrintable(component.errorString()));
        auto *probeItem = qobject_cast<QQuickItem *>(probe.get());
        probeItem->setParentItem(m_scene->window()->contentItem());
        probeItem->setProperty("text", QString(u"<img src=\""_s + m_server.base() + u"/probe.png\">"_s));
        // Waiting for the probe proves that the server answers and that pictures in markup do
        // load, without which an empty list of paths would mean nothing.
        QTRY_VERIFY_WITH_TIMEOUT(m_server.paths().contains(u"/probe.png"_s), 20000);
        // The list must hold the probe alone. A single "/title.png" from an earlier row, or a
        // second request for the probe, makes the comparison fail.
        QCOMPARE(m_server.paths(), QStringList {u"/probe.png"_s});
    }

private:
    // Serves as the data function of the window tests. Qt Test calls those after initTestCase, so
    // the texts are filled by then.
    void rows()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("text");
        for (int i = 0; i < m_texts.size(); ++i)
            QTest::newRow(m_texts.at(i).tag) << noteId(i) << m_texts.at(i).text;
    }

    // Declared first, so it is listening before the scene is made and is destroyed after it.
    LoopbackServer m_server;
    QList<Hostile> m_texts;
    std::unique_ptr<ListScene> m_scene;
};

QTEST_MAIN(TestHostileText)
#include "tst_hostiletext.moc"
