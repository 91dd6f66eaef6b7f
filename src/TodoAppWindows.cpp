// Note windows: creating notes, opening, hiding and deleting their windows, and their geometry.
#include "NoteController.h"
#include "TodoApp.h"

#include "editing/TodoEdits.h"
#include "store/NewNotes.h"
#include "store/NoteRecords.h"
#include "windows/WindowPlacement.h"

#include <QDate>
#include <QGuiApplication>
#include <QIcon>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickView>
#include <QTimer>

namespace {

// Creates notes and manages the life of their windows. Opening a note stores its state first, then
// builds a view on the shared engine, registers it by note id and applies its layer; a note that
// already has a live window gets that one shown again. Moves and resizes are written back after a
// delay, and at once when the window is hidden. Closing leads through deferred deletion to
// forgetNoteWindow, which clears the registries. Notes are removed from the store before their
// window closes, so the final geometry save finds nothing to write.
constexpr int GeometrySaveDelayMs = 350;
constexpr int IconRefreshDelayMs = 160;
const QSize MinimumNoteSize(240, 200);
const QUrl NoteScene(QStringLiteral("qrc:/NoteWindow.qml"));

QIcon applicationIcon()
{
    return QIcon(QStringLiteral(":/assets/app-icons/quillet-todo.svg"));
}

// Falls back for a missing or non-numeric value, and also for a number that is not whole: with
// fallback 240, both "300" as a string and 300.5 give 240, while 300 gives 300.
int intField(const QJsonObject &object, const QString &key, int fallback)
{
    const QJsonValue value = object.value(key);
    return value.isDouble() ? value.toInt(fallback) : fallback;
}

} // namespace

QString TodoApp::createNewNote()
{
    return createNote(true);
}

QString TodoApp::createNote(bool discardIfEmptyOnHide)
{
    if (m_notes.size() >= NewNotes::NoteLimit)
        return {};
    const QString id = NoteRecords::newId();
    // The title is worked out before the append, so the new note does not count as one that
    // already uses it. The record must be stored before openNote, which ignores ids it cannot
    // find.
    m_notes.append(NewNotes::noteRecord(
        id, defaultNoteTitle(), WindowPlacement::defaultWindowPosition(120, 100), discardIfEmptyOnHide));
    saveNotes();
    Q_EMIT notesChanged();
    openNote(id);
    trackEvent(QStringLiteral("note_created"),
               QStringLiteral("功能点击"),
               QStringLiteral("note"),
               {{QStringLiteral("noteCount"), static_cast<int>(m_notes.size())}},
               0);
    return id;
}

QString TodoApp::defaultNoteTitle() const
{
    return NewNotes::defaultNoteTitle(QDate::currentDate(), m_notes);
}

QString TodoApp::latestNoteId() const
{
    return NewNotes::latestNoteId(m_notes);
}

void TodoApp::openLatestNoteOrCreate()
{
    const QString id = latestNoteId();
    if (id.isEmpty())
        createNewNote();
    else
        openNoteWindow(id, QString());
}

void TodoApp::openNote(const QString &noteId)
{
    openNoteWindow(noteId, QString());
}

void TodoApp::showNoteOnDesktop(const QString &noteId)
{
    openNoteWindow(noteId, QStringLiteral("normal"));
    trackEvent(QStringLiteral("note_show_on_desktop"), QStringLiteral("功能点击"), QStringLiteral("note"), {}, 0);
}

QQuickView *TodoApp::noteWindow(const QString &noteId) const
{
    return m_noteWindows.value(noteId);
}

void TodoApp::openNoteWindow(const QString &noteId, const QString &layer)
{
    if (noteId.isEmpty())
        return;
    // An empty layer stays empty and means "keep the stored one". Any other value is wrapped in a
    // one-field record so that it passes through the same normalisation as a stored note.
    const QString normalizedLayer
        = layer.isEmpty() ? QString() : NoteRecords::windowLayer({{QStringLiteral("windowLayer"), layer}});
    if (!normalizedLayer.isEmpty()) {
        const qsizetype index = NoteRecords::noteIndexById(m_notes, noteId);
        QJsonObject note = index < 0 ? QJsonObject() : m_notes.at(index).toObject();
        // Writes only on a real change. It happens before the live-window branch because
        // applyNoteWindowLayer reads the layer from the store.
        if (index >= 0 && note.value(QLatin1String("windowLayer")).toString() != normalizedLayer) {
            note.insert(QStringLiteral("windowLayer"), normalizedLayer);
            m_notes.replace(index, note);
            saveNotes();
        }
    }

    if (QQuickView *view = noteWindow(noteId)) {
        view->show();
        refreshWindowIcon(view);
        applyNoteWindowLayer(noteId, true);
        Q_EMIT notesChanged();
        return;
    }
    // A note that is not in the store gets no window.
    if (noteById(noteId).isEmpty())
        return;

    QJsonObject patch {{QStringLiteral("visible"), true}};
    if (!normalizedLayer.isEmpty())
        patch.insert(QStringLiteral("windowLayer"), normalizedLayer);
    updateNoteFields(noteId, patch);
    // Read again after the update, so the geometry below comes from the record as stored.
    const QJsonObject note = noteById(noteId);

    const QJsonObject size = note.value(QLatin1String("size")).toObject();
    QQuickView *view = createQuickView(QSize(intField(size, QStringLiteral("width"), WindowPlacement::NoteWidth),
                                             intField(size, QStringLiteral("height"), WindowPlacement::NoteHeight)),
                                       MinimumNoteSize,
                                       true,
                                       true,
                                       noteEngine());
    auto *controller = new NoteController(this, noteId, view);
    // The engine is shared, so each scene gets a context of its own for its controller.
    auto *context = new QQmlContext(noteEngine(), view);
    // Both properties must be set before the scene is created, because its bindings look these
    // names up during creation.
    context->setContextProperty(QStringLiteral("noteController"), controller);
    context->setContextProperty(QStringLiteral("app"), this);
    // m_noteScene exists here because the noteEngine() calls above create it together with the
    // engine.
    QObject *scene = m_noteScene->create(context);
    if (!scene)
        qWarning() << "Note window scene could not be created:" << m_noteScene->errors();
    view->setContent(NoteScene, m_noteScene, scene);

    const QPoint fallback = WindowPlacement::defaultWindowPosition(20, 20);
    const QJsonObject position = note.value(QLatin1String("position")).toObject();
    // Placed before the change signals are connected, so this call does not itself schedule a
    // save.
    view->setPosition(intField(position, QStringLiteral("x"), fallback.x()),
                      intField(position, QStringLiteral("y"), fallback.y()));

    const auto scheduleSave = [this, noteId, view] { scheduleNoteGeometrySave(noteId, view); };
    connect(view, &QWindow::xChanged, this, scheduleSave);
    connect(view, &QWindow::yChanged, this, scheduleSave);
    connect(view, &QWindow::widthChanged, this, scheduleSave);
    connect(view, &QWindow::heightChanged, this, scheduleSave);
    // Saves at once instead of waiting for the timer, which forgetNoteWindow discards along with
    // the window.
    connect(view, &QWindow::visibleChanged, this, [this, noteId, view](bool visible) {
        if (!visible)
            saveNoteGeometry(noteId, view);
    });
    connect(view, &QObject::destroyed, this, [this, noteId] { forgetNoteWindow(noteId); });

    // Registered before the layer calls, since applyNoteWindowLayer finds the view through this
    // map and does nothing without an entry.
    m_noteWindows.insert(noteId, view);
    registerNoteController(controller);

    // Layer and hints are applied before the window is shown, without activation, and again
    // afterwards; only the last call asks for activation.
    applyNoteWindowLayer(noteId, false);
    applyLayerHints(view, noteWindowLayer(noteId));
    view->show();
    refreshWindowIcon(view);
    applyLayerHints(view, noteWindowLayer(noteId));
    applyNoteWindowLayer(noteId, true);
    Q_EMIT notesChanged();
}

void TodoApp::forgetNoteWindow(const QString &noteId)
{
    if (QTimer *timer = m_geometrySaveTimers.take(noteId))
        timer->deleteLater();
    m_noteWindows.remove(noteId);
    m_noteControllers.remove(noteId);
    Q_EMIT notesChanged();
}

QQmlEngine *TodoApp::noteEngine()
{
    if (!m_noteEngine) {
        // One engine for all note windows: each window with an engine of its own costs
        // megabytes and tens of milliseconds, and the scene is compiled only once.
        m_noteEngine = new QQmlEngine(this);
        // Created together with the engine, which openNoteWindow relies on. Synchronous loading is
        // preferred because the scene is created from it right away.
        m_noteScene = new QQmlComponent(m_noteEngine, NoteScene, QQmlComponent::PreferSynchronous, m_noteEngine);
    }
    return m_noteEngine;
}

// The caller owns the returned view. It is frameless in both cases: titleButtons chooses between
// minimise and maximise hints and a fixed-size dialog hint. Without an engine, QQuickView makes
// its own.
QQuickView *TodoApp::createQuickView(
    const QSize &size, const QSize &minimumSize, bool transparent, bool titleButtons, QQmlEngine *engine)
{
    auto *view = engine ? new QQuickView(engine, nullptr) : new QQuickView;
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->resize(size);
    view->setMinimumSize(minimumSize);
    view->setIcon(applicationIcon());
    view->setColor(transparent ? QColor(Qt::transparent) : QColor(0x28, 0x28, 0x28));
    if (titleButtons) {
        view->setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint
                       | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    } else {
        view->setFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::FramelessWindowHint
                       | Qt::WindowCloseButtonHint);
    }
    return view;
}

void TodoApp::refreshWindowIcon(QWindow *window)
{
    if (!window)
        return;
    window->setIcon(applicationIcon());
    const QPointer<QWindow> guarded(window);
    const auto refresh = [guarded] {
        if (guarded)
            guarded->setIcon(applicationIcon());
    };
    // The window is the timers' context object, so pending calls are dropped when it is destroyed.
    QTimer::singleShot(0, window, refresh);
    QTimer::singleShot(IconRefreshDelayMs, window, refresh);
}

// Gathers a burst of changes into one save by restarting a single timer per note. Changes at 0,
// 100 and 300 ms lead to one save at about 650 ms. The timer stays in the map after firing and is
// reused for the next burst.
void TodoApp::scheduleNoteGeometrySave(const QString &noteId, QWindow *window)
{
    if (noteId.isEmpty() || !window)
        return;
    if (QTimer *timer = m_geometrySaveTimers.value(noteId)) {
        timer->start();
        return;
    }
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(GeometrySaveDelayMs);
    // If the window is gone when the timer fires, this reads null and saveNoteGeometry returns.
    const QPointer<QWindow> guarded(window);
    connect(timer, &QTimer::timeout, this, [this, noteId, guarded] { saveNoteGeometry(noteId, guarded); });
    m_geometrySaveTimers.insert(noteId, timer);
    timer->start();
}

void TodoApp::saveNoteGeometry(const QString &noteId, QWindow *window)
{
    if (noteId.isEmpty() || !window)
        return;
    const QJsonObject note = noteById(noteId);
    if (note.isEmpty())
        return;
    const QJsonObject size = note.value(QLatin1String("size")).toObject();
    const QJsonObject position = note.value(QLatin1String("position")).toObject();
    const QRect geometry = window->geometry();
    // Unchanged geometry is not written, so closing an unmoved window causes no geometry save and
    // no new "updatedDate" from here. Missing fields read as 0.
    if (intField(size, QStringLiteral("width"), 0) == geometry.width()
        && intField(size, QStringLiteral("height"), 0) == geometry.height()
        && intField(position, QStringLiteral("x"), 0) == geometry.x()
        && intField(position, QStringLiteral("y"), 0) == geometry.y())
        return;
    updateNoteFields(
        noteId,
        {{QStringLiteral("size"),
          QJsonObject {{QStringLiteral("width"), geometry.width()}, {QStringLiteral("height"), geometry.height()}}},
         {QStringLiteral("position"),
          QJsonObject {{QStringLiteral("x"), geometry.x()}, {QStringLiteral("y"), geometry.y()}}}});
}

void TodoApp::closeAndDeleteWindow(QWindow *window)
{
    if (!window)
        return;
    // Closing hides the window, which triggers the final geometry save. Deletion waits for the
    // event loop because the request may come from the window's own scene code, which is still
    // running.
    window->close();
    window->deleteLater();
}

void TodoApp::hideNote(const QString &noteId)
{
    // Searches from the end and examines only the last note with this id.
    for (qsizetype i = m_notes.size() - 1; i >= 0; --i) {
        const QJsonObject note = m_notes.at(i).toObject();
        if (NoteRecords::fieldText(note.value(QLatin1String("id"))) != noteId)
            continue;
        const QString markerTitle = NoteRecords::fieldText(note.value(QLatin1String("discardIfEmptyOnHideTitle")));
        const bool discard = note.value(QLatin1String("discardIfEmptyOnHide")).toBool()
            && (markerTitle.isEmpty() || NoteRecords::fieldText(note.value(QLatin1String("title"))) == markerTitle)
            && !TodoEdits::hasTodoText(note.value(QLatin1String("todos")).toArray());
        if (discard) {
            m_notes.removeAt(i);
            saveNotes();
            Q_EMIT notesChanged();
            closeAndDeleteWindow(noteWindow(noteId));
            return;
        }
        break;
    }
    // Stored before the close; the geometry save that may follow merges only size and position, so
    // "visible" stays false. With an unknown id, this does nothing.
    updateNoteFields(noteId, {{QStringLiteral("visible"), false}});
    closeAndDeleteWindow(noteWindow(noteId));
}

void TodoApp::deleteNote(const QString &noteId)
{
    // Walking backwards keeps the remaining indexes valid after a removal, and every note with
    // this id goes, duplicates included.
    for (qsizetype i = m_notes.size() - 1; i >= 0; --i) {
        if (NoteRecords::fieldText(m_notes.at(i).toObject().value(QLatin1String("id"))) == noteId)
            m_notes.removeAt(i);
    }
    saveNotes();
    Q_EMIT notesChanged();
    closeAndDeleteWindow(noteWindow(noteId));
    trackEvent(QStringLiteral("note_deleted"),
               QStringLiteral("功能点击"),
               QStringLiteral("note"),
               {{QStringLiteral("noteCount"), static_cast<int>(m_notes.size())}},
               0);
}
