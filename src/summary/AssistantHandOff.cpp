#include "AssistantHandOff.h"

#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QTimer>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString SentMessage = u"已发送到 UOS AI 助手"_s;
const QString FailedMessage = u"发送到Quillet同学失败，请稍后重试"_s;
const QString BusyMessage = u"正在发送到Quillet同学，请稍候"_s;

constexpr qsizetype PromptLimit = 12000;
const QString TruncationNote = u"\n\n（内容较多，已自动截断，请基于以上内容总结。）"_s;

constexpr int PasteTimeoutMs = 12000;
constexpr int KillWaitMs = 500;

const QString Shell = u"/bin/sh"_s;

// Pastes the clipboard into the largest visible assistant window's chat input, 105 px above
// its bottom edge. $1 is 1 when the assistant has just been started (cold start), else 0.
// Exit status: 0 delivered, 2 no xdotool, 3 no assistant window, 4 geometry unreadable.
const QString PasteScript = uR"script(cold_start="$1"
command -v xdotool >/dev/null 2>&1 || exit 2
geometry_value() {
    printf '%s\n' "$1" | sed -n "s/^$2=//p"
}
attempt=0
while [ "$attempt" -lt 12 ]; do
    attempt=$((attempt + 1))
    picked=""
    picked_area=0
    for window in $(xdotool search --onlyvisible --class '^uos-ai-assistant$' 2>/dev/null); do
        geometry=$(xdotool getwindowgeometry --shell "$window" 2>/dev/null) || continue
        width=$(geometry_value "$geometry" WIDTH)
        height=$(geometry_value "$geometry" HEIGHT)
        [ -n "$width" ] && [ -n "$height" ] || continue
        [ "$width" -ge 600 ] && [ "$height" -ge 450 ] || continue
        area=$((width * height))
        if [ "$area" -gt "$picked_area" ]; then
            picked="$window"
            picked_area="$area"
        fi
    done
    if [ -n "$picked" ]; then
        if [ "$cold_start" = 1 ]; then
            sleep 3.2
        fi
        geometry=$(xdotool getwindowgeometry --shell "$picked" 2>/dev/null) || exit 4
        left=$(geometry_value "$geometry" X)
        top=$(geometry_value "$geometry" Y)
        width=$(geometry_value "$geometry" WIDTH)
        height=$(geometry_value "$geometry" HEIGHT)
        [ -n "$left" ] && [ -n "$top" ] && [ -n "$width" ] && [ -n "$height" ] || exit 4
        xdotool windowraise "$picked" >/dev/null 2>&1
        xdotool windowactivate --sync "$picked" >/dev/null 2>&1
        sleep 0.2
        input_x=$((left + width / 2))
        input_y=$((top + height - 105))
        pointer=$(xdotool getmouselocation --shell 2>/dev/null)
        # WORKAROUND: xdotool's mousemove --sync waits for the pointer to change its position,
        # so it never returns when the pointer already is at the target.
        if [ "$(geometry_value "$pointer" X)" != "$input_x" ] || [ "$(geometry_value "$pointer" Y)" != "$input_y" ]; then
            xdotool mousemove --sync "$input_x" "$input_y"
        fi
        xdotool click 1
        sleep 0.15
        xdotool key --clearmodifiers ctrl+a
        xdotool key --clearmodifiers ctrl+v
        sleep 0.2
        xdotool key --clearmodifiers Return
        sleep 0.4
        exit 0
    fi
    sleep 0.25
done
exit 3
)script"_s;

// Raises, activates and focuses the first assistant window larger than 100 x 100, visible or not.
const QString RaiseScript = uR"script(sleep 0.8
pass=0
while [ "$pass" -lt 10 ]; do
    pass=$((pass + 1))
    for window in $(/usr/bin/xdotool search --class '^uos-ai-assistant$' 2>/dev/null); do
        geometry=$(/usr/bin/xdotool getwindowgeometry --shell "$window" 2>/dev/null)
        width=$(printf '%s\n' "$geometry" | sed -n 's/^WIDTH=//p')
        height=$(printf '%s\n' "$geometry" | sed -n 's/^HEIGHT=//p')
        if [ "${width:-0}" -gt 100 ] && [ "${height:-0}" -gt 100 ]; then
            /usr/bin/xdotool windowraise "$window" >/dev/null 2>&1
            /usr/bin/xdotool windowactivate "$window" >/dev/null 2>&1
            /usr/bin/xdotool windowfocus "$window" >/dev/null 2>&1
            exit 0
        fi
    done
    sleep 0.2
done
)script"_s;

// One delivery at a time in the whole process; a request meeting it is turned away.
bool deliveryRunning = false;
// What was to be deleted while a delivery ran.
QList<QPointer<QObject>> &deletionsAfterDelivery()
{
    static QList<QPointer<QObject>> objects;
    return objects;
}

class DeliveryGuard final
{
public:
    DeliveryGuard() { deliveryRunning = true; }
    ~DeliveryGuard()
    {
        deliveryRunning = false;
        // Posted from under the handler that asked for the delivery, so they go once it returned.
        const QList<QPointer<QObject>> objects = std::exchange(deletionsAfterDelivery(), {});
        for (const QPointer<QObject> &object : objects) {
            if (object)
                object->deleteLater();
        }
    }
    DeliveryGuard(const DeliveryGuard &) = delete;
    DeliveryGuard &operator=(const DeliveryGuard &) = delete;
};

QClipboard *applicationClipboard()
{
    // Asking for the clipboard without a GUI application only produces a warning.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return nullptr;
    return QGuiApplication::clipboard();
}

} // namespace

AssistantHandOff::AssistantHandOff(const QDBusConnection &bus, int promptTimeoutMs)
    : m_client(bus, promptTimeoutMs)
{ }

QString AssistantHandOff::sendPromptToUosAi(const QString &prompt) const
{
    if (deliveryRunning)
        return BusyMessage;
    const DeliveryGuard guard;

    const QString limited = prompt.size() > PromptLimit ? prompt.left(PromptLimit) + TruncationNote : prompt;
    // An assistant that is not running yet needs time to show its window before the paste.
    const bool coldStart = !m_client.isRegistered();

    const QDBusError error = m_client.dockInputPrompt(limited);
    if (!error.isValid()) {
        openAssistantChat();
        return SentMessage;
    }
    qWarning() << "UOS AI native prompt interface unavailable:" << error.name() << error.message();
    openAssistantChat();
    return pasteIntoChatInput(limited, coldStart) ? SentMessage : FailedMessage;
}

void AssistantHandOff::deleteAfterDelivery(QObject *object)
{
    if (!object)
        return;
    if (deliveryRunning)
        deletionsAfterDelivery().append(object);
    else
        object->deleteLater();
}

void AssistantHandOff::openAssistantChat() const
{
    if (!m_client.launchChatPage() && !QProcess::startDetached(u"/usr/bin/uos-ai-assistant"_s, {u"--chat"_s})
        && !QProcess::startDetached(u"gtk-launch"_s, {u"uos-ai-assistant"_s})) {
        qWarning() << "UOS AI assistant could not be started";
    }
    QProcess::startDetached(Shell, {u"-c"_s, RaiseScript});
}

bool AssistantHandOff::pasteIntoChatInput(const QString &prompt, bool coldStart) const
{
    QClipboard *clipboard = applicationClipboard();
    if (!clipboard) {
        qWarning() << "UOS AI compatibility prompt delivery failed: no clipboard";
        return false;
    }
    const QString previous = clipboard->text();
    clipboard->setText(prompt);

    QProcess script;
    script.setStandardOutputFile(QProcess::nullDevice());
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&script, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&script, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            loop.quit();
    });
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    // The script gets the cold-start digit as its only argument ($1); its text is fixed.
    script.start(Shell, {u"-c"_s, PasteScript, u"sh"_s, coldStart ? u"1"_s : u"0"_s});
    timeout.start(PasteTimeoutMs);
    // The loop keeps the application answering, among others the paste's clipboard request.
    if (script.state() != QProcess::NotRunning)
        loop.exec();

    const bool delivered = script.state() == QProcess::NotRunning && script.error() != QProcess::FailedToStart
        && script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;

    // Text the user copied meanwhile stays.
    if (clipboard->text() == prompt)
        clipboard->setText(previous);

    if (delivered) {
        qInfo() << "UOS AI compatibility prompt delivered through visible chat input";
        return true;
    }
    if (script.state() != QProcess::NotRunning) {
        script.kill();
        script.waitForFinished(KillWaitMs);
    }
    qWarning() << "UOS AI compatibility prompt delivery failed:" << script.exitCode() << script.errorString()
               << script.readAllStandardError();
    return false;
}
