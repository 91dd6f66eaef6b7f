// Measures how long the store takes to load notes.json and to put one todo change on disk.
//
// Usage: bench_store [DIRECTORY]
// Temporary data goes under a fresh folder in DIRECTORY (default: the system temp folder),
// so the figures can be taken on the disk that will hold the real store.

#include "app/TodoApp.h"
#include "store/NotesStore.h"
#include "store/StorageFolder.h"
#include "windows/NoteController.h"
#include "windows/NoteWindows.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <iterator>
#include <vector>

namespace {

constexpr int TodosPerNote = 20;
// Lets caches, the allocator and the disk settle before anything is counted.
constexpr int WarmUpRuns = 5;

// A mix of Chinese, ASCII and mixed-script texts of the lengths people actually type.
constexpr const char16_t *TodoTexts[] = {
    u"回复张经理关于第三季度预算的邮件",
    u"买牛奶、鸡蛋和全麦面包",
    u"Fix login timeout bug #4821",
    u"周五前提交项目周报",
    u"预约牙医（下周二下午）",
    u"Review PR: refactor settings dialog",
    u"给妈妈打电话",
    u"整理 2026 年度旅行照片",
    u"准备明天 10:00 的产品评审会议材料",
    u"Renew passport before March",
    u"交水电费和物业费",
    u"学习 Qt 6 的 QML 新特性",
    u"跑步 5 公里",
    u"Update README with build steps",
    u"把会议纪要发到群里 @所有人",
    u"检查服务器磁盘空间，清理旧日志",
    u"Call the bank about the credit card",
    u"读完《人类简史》第六章",
    u"给小王的生日礼物：蓝牙耳机",
    u"deploy v2.1.1 to staging",
    u"！重要：合同今天下班前签字回传",
    u"背 20 个英语单词",
    u"Book flights to Shanghai for the conference",
    u"修好阳台上漏水的水龙头",
};
constexpr const char *Priorities[] = {"red", "orange", "blue", "green", "gray"};
constexpr const char16_t *NoteTitles[] = {
    u"工作",
    u"生活琐事",
    u"Side project",
    u"学习计划",
    u"购物清单",
    u"本周重点",
    u"Reading list",
    u"家庭",
};

// Ids are 13-digit millisecond stamps; start from a fixed day so every run writes the same bytes.
const QDateTime BaseTime = QDateTime(QDate(2026, 12, 15), QTime(9, 5, 0));

QString dateText(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
}

QJsonObject makeTodo(qint64 id, int index)
{
    constexpr int textCount = int(std::size(TodoTexts));
    QJsonObject todo;
    todo.insert(QStringLiteral("id"), QString::number(id));
    todo.insert(QStringLiteral("text"), QString::fromUtf16(TodoTexts[(index * 7) % textCount]));
    todo.insert(QStringLiteral("completed"), index % 3 == 0);
    todo.insert(QStringLiteral("priority"), QLatin1String(Priorities[index % int(std::size(Priorities))]));
    return todo;
}

QJsonArray makeNotes(int noteCount)
{
    const qint64 baseMs = BaseTime.toMSecsSinceEpoch();
    QJsonArray notes;
    for (int n = 0; n < noteCount; ++n) {
        const qint64 noteMs = baseMs + qint64(n) * 60'000;
        QJsonArray todos;
        for (int t = 0; t < TodosPerNote; ++t)
            todos.append(makeTodo(noteMs + 1 + t, n * TodosPerNote + t));

        QJsonObject note;
        note.insert(QStringLiteral("id"), QString::number(noteMs));
        const QString title = QString::fromUtf16(NoteTitles[n % int(std::size(NoteTitles))]) + QLatin1Char(' ')
            + QString::number(n + 1);
        note.insert(QStringLiteral("title"), title);
        note.insert(QStringLiteral("todos"), todos);
        QJsonObject position;
        position.insert(QStringLiteral("x"), 100 + (n % 20) * 30);
        position.insert(QStringLiteral("y"), 80 + (n % 15) * 25);
        note.insert(QStringLiteral("position"), position);
        QJsonObject size;
        size.insert(QStringLiteral("width"), 280);
        size.insert(QStringLiteral("height"), 400);
        note.insert(QStringLiteral("size"), size);
        note.insert(QStringLiteral("visible"), n % 4 != 0);
        note.insert(QStringLiteral("windowLayer"), QStringLiteral("normal"));
        note.insert(QStringLiteral("createdDate"), dateText(BaseTime.addSecs(qint64(n) * 60)));
        note.insert(QStringLiteral("updatedDate"), dateText(BaseTime.addSecs(qint64(n) * 60 + 3600)));
        notes.append(note);
    }
    return notes;
}

// The edit a user makes most: tick a todo and retype it. `run` picks a different todo each time.
void changeOneTodo(QJsonArray &notes, int run)
{
    const qsizetype noteIndex = run % notes.size();
    QJsonObject note = notes.at(noteIndex).toObject();
    QJsonArray todos = note.value(QStringLiteral("todos")).toArray();
    const qsizetype todoIndex = (run / notes.size()) % todos.size();
    QJsonObject todo = todos.at(todoIndex).toObject();
    todo.insert(QStringLiteral("completed"), !todo.value(QStringLiteral("completed")).toBool());
    todo.insert(QStringLiteral("text"), QStringLiteral("改过的待办 edited #") + QString::number(run));
    todos.replace(todoIndex, todo);
    note.insert(QStringLiteral("todos"), todos);
    note.insert(QStringLiteral("updatedDate"), dateText(BaseTime.addSecs(run)));
    notes.replace(noteIndex, note);
}

struct Figures
{
    double medianMs = 0;
    double minMs = 0;
    double maxMs = 0;
    double iqrMs = 0;
    double cpuMedianMs = 0;
};

// Linear interpolation between the closest ranks, as most statistics tools do.
double quantile(const std::vector<double> &sorted, double q)
{
    const double pos = q * double(sorted.size() - 1);
    const auto lower = std::size_t(pos);
    const std::size_t upper = std::min(lower + 1, sorted.size() - 1);
    return sorted[lower] + (pos - double(lower)) * (sorted[upper] - sorted[lower]);
}

Figures summarise(std::vector<double> samples, std::vector<double> cpuSamples)
{
    std::sort(samples.begin(), samples.end());
    std::sort(cpuSamples.begin(), cpuSamples.end());
    return {quantile(samples, 0.5),
            samples.front(),
            samples.back(),
            quantile(samples, 0.75) - quantile(samples, 0.25),
            quantile(cpuSamples, 0.5)};
}

// CPU time of this thread: unlike wall time it leaves out waiting for the disk and for other
// processes, so it stays meaningful on a busy machine.
double threadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Runs `prepare` (untimed) then `measured` (timed) `warmUp + runs` times; warm-up runs are dropped.
Figures measure(int warmUp, int runs, const std::function<void(int)> &prepare, const std::function<void(int)> &measured)
{
    std::vector<double> samples;
    std::vector<double> cpuSamples;
    samples.reserve(std::size_t(runs));
    cpuSamples.reserve(std::size_t(runs));
    QElapsedTimer timer;
    for (int i = 0; i < warmUp + runs; ++i) {
        prepare(i);
        const double cpuStart = threadCpuMs();
        timer.start();
        measured(i);
        const qint64 ns = timer.nsecsElapsed();
        const double cpu = threadCpuMs() - cpuStart;
        if (i >= warmUp) {
            samples.push_back(double(ns) / 1e6);
            cpuSamples.push_back(cpu);
        }
    }
    return summarise(std::move(samples), std::move(cpuSamples));
}

struct Row
{
    const char *store;
    const char *operation;
    qint64 fileBytes;
    int runs;
    Figures figures;
    double goalMs; // 0 when the operation has no goal
};

// Thrown on a broken run, so the temporary folder is still removed on the way out.
struct Failure
{
    QString message;
};

[[noreturn]] void fail(const QString &message)
{
    throw Failure {message};
}

void printRows(const std::vector<Row> &rows)
{
    std::printf("\n%-10s %-34s %10s %5s %9s %9s %9s %9s %9s   %s\n",
                "store",
                "operation",
                "bytes",
                "runs",
                "median",
                "min",
                "max",
                "IQR",
                "cpu med",
                "goal (median)");
    std::printf("%s\n", QByteArray(128, '-').constData());
    for (const Row &row : rows) {
        char goal[32] = "";
        if (row.goalMs > 0)
            std::snprintf(
                goal, sizeof goal, "< %.0f ms: %s", row.goalMs, row.figures.medianMs < row.goalMs ? "met" : "NOT met");
        std::printf("%-10s %-34s %10lld %5d %9.3f %9.3f %9.3f %9.3f %9.3f   %s\n",
                    row.store,
                    row.operation,
                    row.fileBytes,
                    row.runs,
                    row.figures.medianMs,
                    row.figures.minMs,
                    row.figures.maxMs,
                    row.figures.iqrMs,
                    row.figures.cpuMedianMs,
                    goal);
    }
    std::printf("(times in ms; IQR = 75th - 25th percentile; cpu med = median CPU time of the benchmark thread)\n");
}

struct StoreCase
{
    const char *name;
    const char *folderTag;
    int noteCount;
    int runs;
    double saveGoalMs;
};

void benchStore(const StoreCase &storeCase, const QString &root, std::vector<Row> &rows)
{
    const QString tag = QString::fromLatin1(storeCase.folderTag);
    const QJsonArray initial = makeNotes(storeCase.noteCount);

    // The notes store directly.
    const QString direct = root + QStringLiteral("/direct-") + tag;
    NotesStore files(direct);
    files.load();
    if (!StorageFolder::ensure(direct) || !files.replaceAll(initial))
        fail(QStringLiteral("cannot write the store in ") + direct);
    const QString notesPath = files.filePath();

    qsizetype loaded = 0;
    const Figures load = measure(
        WarmUpRuns,
        storeCase.runs,
        [](int) {},
        [&](int) {
            files.load();
            loaded = files.notes().size();
        });
    if (loaded != storeCase.noteCount)
        fail(QStringLiteral("loaded %1 notes instead of %2").arg(loaded).arg(storeCase.noteCount));
    rows.push_back({storeCase.name, "load (NotesStore)", QFileInfo(notesPath).size(), storeCase.runs, load, 0});

    // Where the time of a load and a save goes: the in-memory halves alone, without the disk.
    QFile notesFile(notesPath);
    if (!notesFile.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read ") + notesPath);
    const QByteArray bytes = notesFile.readAll();
    const Figures parse = measure(
        WarmUpRuns, storeCase.runs, [](int) {}, [&](int) { loaded = QJsonDocument::fromJson(bytes).array().size(); });
    rows.push_back({storeCase.name, "  of which parse (fromJson)", bytes.size(), storeCase.runs, parse, 0});
    qsizetype written = 0;
    const Figures serialise = measure(
        WarmUpRuns,
        storeCase.runs,
        [](int) {},
        [&](int) { written = QJsonDocument(initial).toJson(QJsonDocument::Indented).size(); });
    if (written != bytes.size())
        fail(QStringLiteral("serialising gave %1 bytes, the file has %2").arg(written).arg(bytes.size()));

    QJsonArray notes = initial;
    const Figures save = measure(
        WarmUpRuns,
        storeCase.runs,
        [](int) {},
        [&](int run) {
            changeOneTodo(notes, run);
            if (!files.replaceAll(notes))
                fail(QStringLiteral("NotesStore::replaceAll failed"));
        });
    rows.push_back({storeCase.name,
                    "change+save (NotesStore)",
                    QFileInfo(notesPath).size(),
                    storeCase.runs,
                    save,
                    storeCase.saveGoalMs});
    rows.push_back({storeCase.name, "  of which serialise (toJson)", written, storeCase.runs, serialise, 0});

    // The same through the application object, on a storage folder of its own.
    const QString appFolder = root + QStringLiteral("/app-") + tag;
    NotesStore appFiles(appFolder);
    appFiles.load();
    // A non-empty store keeps start() from adding the starter note.
    if (!StorageFolder::ensure(appFolder) || !appFiles.replaceAll(initial))
        fail(QStringLiteral("cannot write the store in ") + appFolder);

    TodoApp app(appFolder);
    app.start();
    if (app.notesStore().notes().size() != storeCase.noteCount)
        fail(QStringLiteral("TodoApp loaded %1 notes").arg(app.notesStore().notes().size()));

    // The edit a user makes: tick a todo. The app writes notes.json itself as part of it.
    const QJsonArray appNotes = app.notesStore().notes();
    QString noteId;
    QString todoId;
    const auto pick = [&](int run) {
        const QJsonObject note = appNotes.at(run % appNotes.size()).toObject();
        const QJsonArray todos = note.value(QStringLiteral("todos")).toArray();
        noteId = note.value(QStringLiteral("id")).toString();
        todoId = todos.at((run / appNotes.size()) % todos.size()).toObject().value(QStringLiteral("id")).toString();
    };
    const auto toggle = [&](int) { app.toggleNoteTodo(noteId, todoId); };
    const QString appNotesPath = app.notesStore().filePath();
    const Figures appToggle = measure(WarmUpRuns, storeCase.runs, pick, toggle);
    // A toggle that silently did nothing would make the figure meaningless.
    appFiles.load();
    if (app.notesStore().notes() == appNotes || appFiles.notes() != app.notesStore().notes())
        fail(QStringLiteral("TodoApp::toggleNoteTodo did not put the change on disk"));
    rows.push_back({storeCase.name,
                    "toggle (TodoApp::toggleNoteTodo)",
                    QFileInfo(appNotesPath).size(),
                    storeCase.runs,
                    appToggle,
                    storeCase.saveGoalMs});

    // Typing a new todo into a note: appended, written, announced.
    const Figures appAdd = measure(WarmUpRuns, storeCase.runs, pick, [&](int run) {
        if (app.addTodoToNote(noteId, QStringLiteral("新待办 %1").arg(run)).isEmpty())
            fail(QStringLiteral("TodoApp::addTodoToNote added nothing"));
    });
    rows.push_back({storeCase.name,
                    "add (TodoApp::addTodoToNote)",
                    QFileInfo(appNotesPath).size(),
                    storeCase.runs,
                    appAdd,
                    storeCase.saveGoalMs});

    // Pressing Enter in a note window: the controller commits the row's text by display index.
    const Figures controllerCommit = measure(WarmUpRuns, storeCase.runs, pick, [&](int run) {
        NoteController controller(app.notesStore(), app.noteWindows(), noteId);
        controller.commitTodoText(0, QStringLiteral("改过的待办 %1").arg(run));
    });
    rows.push_back({storeCase.name,
                    "commit (NoteController::commitTodoText)",
                    QFileInfo(appNotesPath).size(),
                    storeCase.runs,
                    controllerCommit,
                    storeCase.saveGoalMs});

    // Only the write: the change is made first, outside the timed part.
    const auto pickAndToggle = [&](int run) {
        pick(run);
        toggle(run);
    };
    const Figures appSave = measure(WarmUpRuns, storeCase.runs, pickAndToggle, [&](int) {
        if (!app.notesStore().save())
            fail(QStringLiteral("NotesStore::save failed"));
    });
    rows.push_back({storeCase.name,
                    "save (NotesStore::save)",
                    QFileInfo(appNotesPath).size(),
                    storeCase.runs,
                    appSave,
                    storeCase.saveGoalMs});
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);

    const QStringList arguments = QCoreApplication::arguments();
    const QString parent = arguments.size() > 1 ? arguments.at(1) : QDir::tempPath();
    QDir().mkpath(parent);
    QTemporaryDir root(QDir(parent).absoluteFilePath(QStringLiteral("bench_store-XXXXXX")));
    if (!root.isValid()) {
        std::fprintf(stderr, "bench_store: cannot create a temporary folder in %s\n", qPrintable(parent));
        return 1;
    }

    const QStorageInfo volume(root.path());
    std::printf("bench_store: data in %s (%s on %s)\n",
                qPrintable(root.path()),
                volume.fileSystemType().constData(),
                volume.device().constData());
    std::printf("Each store has %d todos per note; change+save edits one todo, then writes notes.json\n"
                "(serialise, temporary file, fsync, rename). %d warm-up runs are not counted.\n",
                TodosPerNote,
                WarmUpRuns);
    // Other work on the machine moves the figures; say how busy it was.
    QFile loadAverage(QStringLiteral("/proc/loadavg"));
    if (loadAverage.open(QIODevice::ReadOnly))
        std::printf("Load average at start: %s", loadAverage.readAll().constData());
    std::fflush(stdout);

    const StoreCase cases[] = {
        {"20 notes", "20", 20, 200, 2.0},
        {"999 notes", "999", 999, 50, 20.0},
    };
    std::vector<Row> rows;
    try {
        for (const StoreCase &storeCase : cases)
            benchStore(storeCase, root.path(), rows);
    } catch (const Failure &failure) {
        std::fprintf(stderr, "bench_store: %s\n", qPrintable(failure.message));
        return 1;
    }
    printRows(rows);
    return 0;
}
