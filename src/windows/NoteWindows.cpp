#include "NoteWindows.h"

#include "AssetIconProvider.h"
#include "NoteController.h"
#include "QuickViews.h"
#include "WindowPlacement.h"
#include "WindowShape.h"
#include "launch/LaunchRouting.h"
#include "peers/LauncherClient.h"
#include "records/NewNotes.h"
#include "records/NoteRecords.h"
#include "store/NotesStore.h"
#include "summary/AssistantHandOff.h"
#include "summary/Summaries.h"
#include "summary/SummaryTemplates.h"
#include "telemetry/UsageEvents.h"

#include <QDate>
#include <QDebug>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickView>
#include <QTimer>

#include <memory>
#include <utility>

namespace {

constexpr int GeometrySaveDelayMs = 350;
// How long the other notes of a login wait for the first one's first frame.
constexpr int FirstFrameWaitMs = 500;
// Where a new note goes, and where a note whose stored place cannot be reached opens instead.
constexpr int NewNoteRightMargin = 120;
constexpr int NewNoteTopMargin = 100;
const QSize MinimumNoteSize(240, 200);
// The corner radius of the note scene's card.
constexpr int NoteCardRadius = 12;
const QUrl NoteScene(QStringLiteral("qrc:/qt-project.org/imports/Quillet/note/NoteWindow.qml"));
// What the note scene shows for an untitled note, and so what its window is called.
const QString TitlePlaceholder = QStringLiteral("便签标题");

int intField(const QJsonObject &object, const QString &key, int fallback)
{
    const QJsonValue value = object.value(key);
    return value.isDouble() ? value.toInt(fallback) : fallback;
}

// The window title is the note's accessible name, so it carries the full title.
void showTitle(QWindow *window, const QString &title)
{
    const QString shown = title.isEmpty() ? TitlePlaceholder : title;
    if (window->title() != shown)
        window->setTitle(shown);
}

QSize storedNoteSize(const QJsonObject &note)
{
    const QJsonObject size = note.value(QLatin1String("size")).toObject();
    return {intField(size, QStringLiteral("width"), NoteRecords::DefaultNoteWidth),
            intField(size, QStringLiteral("height"), NoteRecords::DefaultNoteHeight)};
}

// Where the note's window goes: its stored place and size, within reach of the screens.
QRect notePlacement(const QJsonObject &note)
{
    const QPoint fallback = WindowPlacement::defaultWindowPosition(20, 20);
    const QJsonObject position = note.value(QLatin1String("position")).toObject();
    const QPoint topLeft(intField(position, QStringLiteral("x"), fallback.x()),
                         intField(position, QStringLiteral("y"), fallback.y()));
    // A stored size larger than the screen would make a window of gigabytes that takes seconds
    // to appear.
    const QSize windowSize = WindowPlacement::clampedWindowSize(storedNoteSize(note), MinimumNoteSize, topLeft);
    // A place off every screen (a monitor unplugged, another resolution) is not used, but it
    // stays stored until the window is moved or saved.
    const QPoint placed = WindowPlacement::reachablePosition(
        QRect(topLeft, windowSize), WindowPlacement::defaultWindowPosition(NewNoteRightMargin, NewNoteTopMargin));
    return {placed, windowSize};
}

// Whether `note` already has every field of `fields` with the same value.
bool holdsFields(const QJsonObject &note, const QJsonObject &fields)
{
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (note.value(it.key()) != it.value())
            return false;
    }
    return true;
}

} // namespace

NoteWindows::NoteWindows(NotesStore &notes,
                         TypingDrafts &drafts,
                         Summaries &summaries,
                         UsageEventHook &usageEvents,
                         QObject *sceneApp,
                         std::shared_ptr<WindowHints> hints,
                         QObject *parent)
    : QObject(parent)
    , m_notes(notes)
    , m_drafts(drafts)
    , m_summaries(summaries)
    , m_usageEvents(usageEvents)
    , m_sceneApp(sceneApp)
    , m_layers(std::move(hints))
{
    connect(&m_notes, &NotesStore::notesChanged, this, &NoteWindows::refreshNoteControllers);
    connect(&m_notes, &NotesStore::notesReplaced, this, &NoteWindows::followReplacedNotes);
}

NoteWindows::~NoteWindows()
{
    destroyAll();
}

void NoteWindows::destroyAll()
{
    const auto windows = m_windows.values() + std::exchange(m_closing, {});
    m_windows.clear();
    for (const QPointer<QQuickView> &view : windows) {
        if (view) {
            view->disconnect(this);
            delete view;
        }
    }
}

QString NoteWindows::createNote(bool discardIfEmptyOnHide)
{
    if (m_notes.notes().size() >= NewNotes::NoteLimit)
        return {};
    const QString id = m_notes.newNoteId();
    const QString title = NewNotes::defaultNoteTitle(QDate::currentDate(), m_notes.notes());
    m_notes.append(NewNotes::noteRecord(
        id, title, WindowPlacement::defaultWindowPosition(NewNoteRightMargin, NewNoteTopMargin), discardIfEmptyOnHide));
    openNoteWindow(id, QString());
    m_usageEvents.report({QStringLiteral("note_created"),
                          UsageEventType::FeatureClick,
                          QStringLiteral("note"),
                          {{QStringLiteral("noteCount"), static_cast<int>(m_notes.notes().size())}},
                          0});
    return id;
}

void NoteWindows::openLatestNoteOrCreate()
{
    const QString id = NewNotes::latestNoteId(m_notes.notes());
    if (id.isEmpty())
        createNote(true);
    else
        openNoteWindow(id, QString());
}

void NoteWindows::restoreAutostartNotes()
{
    const LaunchRouting::AutostartRestore restore = LaunchRouting::restoreAutostartNotes(m_notes.notes());
    qInfo().noquote() << restore.logLine;
    if (restore.noteIds.isEmpty()) {
        openLatestNoteOrCreate();
        return;
    }
    openNotesAfterFirstFrame(restore.noteIds);
}

void NoteWindows::openNotesAfterFirstFrame(QStringList noteIds)
{
    if (noteIds.isEmpty())
        return;
    // An empty layer keeps each note's stored layer, size and position.
    const QString firstId = noteIds.takeFirst();
    openNoteWindow(firstId, QString());
    if (noteIds.isEmpty())
        return;
    // The first note shows at once; the rest are built together after it. Built one per turn of
    // the event loop, each window would wait for the one before it to reach the screen, which
    // made twenty notes take twice as long.
    auto opened = std::make_shared<bool>(false);
    const auto openRest = [this, noteIds, opened] {
        if (std::exchange(*opened, true))
            return;
        for (const QString &noteId : noteIds)
            openNoteWindow(noteId, QString());
    };
    if (QQuickView *first = noteWindow(firstId))
        connect(first,
                &QQuickWindow::frameSwapped,
                this,
                openRest,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    // A window that never draws (no display to draw on, a scene that failed) holds up no other.
    QTimer::singleShot(FirstFrameWaitMs, this, openRest);
}

void NoteWindows::bringLatestNoteForward()
{
    const QString id = NewNotes::latestShownNoteId(
        m_notes.notes(), [this](const QString &noteId) { return isNoteWindowVisible(noteId); });
    if (id.isEmpty()) {
        createNote(true);
        return;
    }
    if (m_notes.noteById(id).value(QLatin1String("windowLayer")) != QJsonValue(NoteRecords::NormalLayer)) {
        // A layer is how the note sits on the desktop, not an edit: "updatedDate" stays.
        m_notes.patch(id, {{QStringLiteral("windowLayer"), NoteRecords::NormalLayer}}, NotesStore::Stamp::Keep);
        refreshNoteControllers(id);
    }
    applyNoteWindowLayer(id, true);
}

QQuickView *NoteWindows::noteWindow(const QString &noteId) const
{
    return m_windows.value(noteId);
}

bool NoteWindows::isNoteWindowVisible(const QString &noteId) const
{
    const QQuickView *view = noteWindow(noteId);
    return view && view->isVisible();
}

void NoteWindows::openNoteWindow(const QString &noteId, const QString &layer)
{
    if (noteId.isEmpty())
        return;
    const QString normalizedLayer = layer.isEmpty() ? QString() : NoteRecords::normalizeWindowLayer(layer);
    if (!normalizedLayer.isEmpty()) {
        const QJsonObject note = m_notes.noteById(noteId);
        if (!note.isEmpty() && note.value(QLatin1String("windowLayer")).toString() != normalizedLayer)
            m_notes.patch(noteId, {{QStringLiteral("windowLayer"), normalizedLayer}}, NotesStore::Stamp::Keep);
    }

    if (QQuickView *view = noteWindow(noteId)) {
        view->show();
        QuickViews::refreshWindowIcon(view);
        applyNoteWindowLayer(noteId, true);
        Q_EMIT windowsChanged();
        return;
    }
    if (m_notes.noteById(noteId).isEmpty())
        return;

    QJsonObject patch {{QStringLiteral("visible"), true}};
    if (!normalizedLayer.isEmpty())
        patch.insert(QStringLiteral("windowLayer"), normalizedLayer);
    // A note that is already marked visible (every note restored at login) is not changed by
    // opening it: its "updatedDate" stays the time of the user's last change, and notes.json is
    // not written again for each window.
    if (!holdsFields(m_notes.noteById(noteId), patch))
        m_notes.patch(noteId, patch);
    QQuickView *view = createNoteView(noteId, m_notes.noteById(noteId));

    const QString noteLayer = NoteRecords::windowLayer(m_notes.noteById(noteId));
    applyNoteWindowLayer(noteId, false);
    applyLayerHints(view, noteLayer);
    view->show();
    QuickViews::refreshWindowIcon(view);
    applyLayerHints(view, noteLayer);
    applyNoteWindowLayer(noteId, true);
    Q_EMIT windowsChanged();
}

QQuickView *NoteWindows::createNoteView(const QString &noteId, const QJsonObject &note)
{
    const QSize storedSize = storedNoteSize(note);
    const QRect placement = notePlacement(note);
    const QSize windowSize = placement.size();
    const QPoint placed = placement.topLeft();
    QQuickView *view = QuickViews::createQuickView(windowSize, MinimumNoteSize, true, true, noteEngine());
    auto *controller = new NoteController(m_notes, *this, noteId, view);
    // The engine is shared, so each scene gets a context of its own for its controller.
    auto *context = new QQmlContext(noteEngine(), view);
    context->setContextProperty(QStringLiteral("noteController"), controller);
    context->setContextProperty(QStringLiteral("app"), m_sceneApp);
    QObject *scene = m_scene->create(context);
    if (!scene)
        qWarning() << "Note window scene could not be created:" << m_scene->errors();
    view->setContent(NoteScene, m_scene, scene);

    view->setPosition(placed);
    WindowShape::clipToRoundedWhenOpaque(view, NoteCardRadius);
    showTitle(view, controller->title());
    connect(
        controller, &NoteController::noteChanged, view, [view, controller] { showTitle(view, controller->title()); });

    const auto scheduleSave = [this, noteId, view] { scheduleNoteGeometrySave(noteId, view); };
    connect(view, &QWindow::xChanged, this, scheduleSave);
    connect(view, &QWindow::yChanged, this, scheduleSave);
    connect(view, &QWindow::widthChanged, this, scheduleSave);
    connect(view, &QWindow::heightChanged, this, scheduleSave);
    connect(view, &QWindow::visibleChanged, this, [this, noteId, view](bool visible) {
        // A window an import took from its note has nothing to say about the imported record.
        if (!visible && noteWindow(noteId) == view)
            saveNoteGeometry(noteId, view);
    });
    connect(view, &QObject::destroyed, this, [this, noteId] {
        // The note may have a new window by now, which stays.
        if (!noteWindow(noteId))
            forgetNoteWindow(noteId);
    });
    if (windowSize != storedSize)
        scheduleNoteGeometrySave(noteId, view);

    m_windows.insert(noteId, view);
    registerNoteController(controller);
    return view;
}

void NoteWindows::forgetNoteWindow(const QString &noteId)
{
    detachNoteWindow(noteId);
    Q_EMIT windowsChanged();
}

QQuickView *NoteWindows::detachNoteWindow(const QString &noteId)
{
    if (QTimer *timer = m_geometrySaveTimers.take(noteId))
        timer->deleteLater();
    m_controllers.remove(noteId);
    return m_windows.take(noteId);
}

void NoteWindows::followReplacedNotes()
{
    // The windows of notes that are gone or hidden now close at once, before the scenes hear of
    // the new notes; their geometry belongs to the old records and is not saved. A window
    // already hidden is on its way out and is not reused either.
    const QStringList windowIds = m_windows.keys();
    for (const QString &noteId : windowIds) {
        const QQuickView *view = noteWindow(noteId);
        if (!view || !view->isVisible() || !NoteRecords::isVisibleOnDesktop(m_notes.noteById(noteId)))
            closeWindow(detachNoteWindow(noteId));
    }
    // The windows of the imported visible notes open after the import's message is shown.
    if (!m_showReplacedPending) {
        m_showReplacedPending = true;
        QTimer::singleShot(0, this, &NoteWindows::showReplacedNotes);
    }
}

void NoteWindows::showReplacedNotes()
{
    m_showReplacedPending = false;
    QStringList toOpen;
    for (const QJsonValue &value : m_notes.notes()) {
        const QJsonObject note = value.toObject();
        if (!NoteRecords::isVisibleOnDesktop(note))
            continue;
        const QString noteId = NoteRecords::fieldText(note.value(QLatin1String("id")));
        QQuickView *view = noteWindow(noteId);
        if (!view) {
            toOpen.append(noteId);
            continue;
        }
        // A window that stays takes the place, size and layer the imported record gives.
        const QRect placement = notePlacement(note);
        if (view->geometry() != placement)
            view->setGeometry(placement);
        applyNoteWindowLayer(noteId, false);
        applyLayerHints(view, NoteRecords::windowLayer(note));
    }
    openNotesAfterFirstFrame(toOpen);
}

void NoteWindows::closeNoteWindow(const QString &noteId)
{
    QQuickView *view = noteWindow(noteId);
    if (!view)
        return;
    // Closed while registered, so that its place is saved.
    view->close();
    forgetNoteWindow(noteId);
    closeWindow(view);
}

void NoteWindows::closeWindow(QQuickView *view)
{
    if (!view)
        return;
    view->close();
    // The scene may be running the handler that asked the assistant, so the window can outlive
    // this call by seconds: the note opens in a new window meanwhile.
    view->disconnect(this);
    m_closing.removeIf([](const QPointer<QQuickView> &closing) { return closing.isNull(); });
    m_closing.append(view);
    AssistantHandOff::deleteAfterDelivery(view);
}

void NoteWindows::hideNote(const QString &noteId)
{
    if (!m_notes.discardIfUntouched(noteId))
        m_notes.patch(noteId, {{QStringLiteral("visible"), false}});
    closeNoteWindow(noteId);
}

void NoteWindows::deleteNote(const QString &noteId)
{
    m_notes.remove(noteId);
    closeNoteWindow(noteId);
    m_usageEvents.report({QStringLiteral("note_deleted"),
                          UsageEventType::FeatureClick,
                          QStringLiteral("note"),
                          {{QStringLiteral("noteCount"), static_cast<int>(m_notes.notes().size())}},
                          0});
}

void NoteWindows::refreshNoteControllers(const QString &noteId)
{
    // Refreshing may run scene code that opens or closes windows, so walk a snapshot.
    const auto controllers = m_controllers;
    for (auto it = controllers.begin(); it != controllers.end(); ++it) {
        if (it.value() && (noteId.isEmpty() || it.key() == noteId))
            it.value()->refresh();
    }
}

void NoteWindows::registerNoteController(NoteController *controller)
{
    m_controllers.insert(controller->noteId(), controller);
    connect(controller, &QObject::destroyed, this, [this, noteId = controller->noteId(), controller] {
        if (m_controllers.value(noteId) == nullptr || m_controllers.value(noteId) == controller)
            m_controllers.remove(noteId);
    });
}

QQmlEngine *NoteWindows::noteEngine()
{
    if (!m_engine) {
        // One engine for all note windows: each window with an engine of its own costs
        // megabytes and tens of milliseconds, and the scene is compiled only once.
        m_engine = new QQmlEngine(this);
        AssetIconProvider::install(m_engine);
        m_scene = new QQmlComponent(m_engine, NoteScene, QQmlComponent::PreferSynchronous, m_engine);
    }
    return m_engine;
}

void NoteWindows::scheduleNoteGeometrySave(const QString &noteId, QWindow *window)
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
    const QPointer<QWindow> guarded(window);
    connect(timer, &QTimer::timeout, this, [this, noteId, guarded] { saveNoteGeometry(noteId, guarded); });
    m_geometrySaveTimers.insert(noteId, timer);
    timer->start();
}

void NoteWindows::saveNoteGeometry(const QString &noteId, QWindow *window)
{
    if (noteId.isEmpty() || !window)
        return;
    const QJsonObject note = m_notes.noteById(noteId);
    if (note.isEmpty())
        return;
    const QJsonObject size = note.value(QLatin1String("size")).toObject();
    const QJsonObject position = note.value(QLatin1String("position")).toObject();
    const QRect geometry = window->geometry();
    if (intField(size, QStringLiteral("width"), 0) == geometry.width()
        && intField(size, QStringLiteral("height"), 0) == geometry.height()
        && intField(position, QStringLiteral("x"), 0) == geometry.x()
        && intField(position, QStringLiteral("y"), 0) == geometry.y())
        return;
    m_notes.patch(
        noteId,
        {{QStringLiteral("size"),
          QJsonObject {{QStringLiteral("width"), geometry.width()}, {QStringLiteral("height"), geometry.height()}}},
         {QStringLiteral("position"),
          QJsonObject {{QStringLiteral("x"), geometry.x()}, {QStringLiteral("y"), geometry.y()}}}});
}

void NoteWindows::savePendingGeometry()
{
    const auto timers = m_geometrySaveTimers;
    for (auto it = timers.cbegin(); it != timers.cend(); ++it) {
        if (!it.value() || !it.value()->isActive())
            continue;
        it.value()->stop();
        saveNoteGeometry(it.key(), noteWindow(it.key()));
    }
}

void NoteWindows::applyNoteWindowLayer(const QString &noteId, bool activate)
{
    if (QWindow *window = noteWindow(noteId))
        m_layers.applyWindowLayer(
            window, NoteRecords::windowLayer(m_notes.noteById(noteId)), m_launcherVisible, activate);
}

void NoteWindows::applyLayerHints(QWindow *window, const QString &layer)
{
    m_layers.applyLayerHints(window, layer);
}

QString NoteWindows::cycleNoteWindowLayer(const QString &noteId)
{
    if (noteId.isEmpty() || m_notes.noteById(noteId).isEmpty())
        return NoteRecords::NormalLayer;
    const QString previous = NoteRecords::windowLayer(m_notes.noteById(noteId));
    const QString next = WindowLayers::nextWindowLayer(previous);
    // A layer is how the note sits on the desktop, not an edit: "updatedDate" stays.
    m_notes.patch(noteId, {{QStringLiteral("windowLayer"), next}}, NotesStore::Stamp::Keep);
    applyNoteWindowLayer(noteId, true);
    m_usageEvents.report({QStringLiteral("note_window_layer_changed"),
                          UsageEventType::FeatureClick,
                          QStringLiteral("desktop_note"),
                          {{QStringLiteral("nextLayer"), next}, {QStringLiteral("previousLayer"), previous}},
                          0});
    return next;
}

void NoteWindows::watchLauncher()
{
    const LauncherClient launcher;
    launcher.connectVisibleChanged(this, SLOT(handleLauncherVisibleChanged(bool)));
    m_launcherVisible = launcher.readVisible().value_or(false);
}

void NoteWindows::handleLauncherVisibleChanged(bool visible)
{
    if (visible == m_launcherVisible)
        return;
    m_launcherVisible = visible;
    const auto windows = m_windows;
    for (auto it = windows.cbegin(); it != windows.cend(); ++it) {
        if (it.value() && NoteRecords::windowLayer(m_notes.noteById(it.key())) == NoteRecords::TopLayer)
            applyNoteWindowLayer(it.key(), false);
    }
}

QString NoteWindows::summarizeToday(const QString &noteId)
{
    return m_summaries.summarizeToday(noteId);
}

QString NoteWindows::noteSummaryTemplate() const
{
    return m_summaries.summaryTemplate(SummaryTemplates::NoteScope);
}

void NoteWindows::setNoteSummaryTemplate(const QString &text)
{
    m_summaries.setSummaryTemplate(SummaryTemplates::NoteScope, text);
}
