#include "StarterNote.h"

#include "NewNotes.h"
#include "NoteRecords.h"

#include <QDateTime>
#include <QJsonArray>

namespace StarterNote {

namespace {

struct Tip
{
    const char16_t *text;
    const char *priority;
};

// Tips 7 and 8 start with an ASCII "!" and one or two spaces, 9 and 10 with a full-width "！".
constexpr Tip Tips[] = {
    {u"善用回车快速创建多个待办", "orange"},
    {u"鼠标悬浮待办可调整优先级", "blue"},
    {u"支持拖拽待办排序", "green"},
    {u"设置中支持多彩、简约模式", "gray"},
    {u"设置中支持黑色/白色卡片", "blue"},
    {u"设置中支持调节透明度", "gray"},
    {u"支持导入/导出，换机无忧", "green"},
    {u"! 待办支持钉在壁纸或强制置顶", "red"},
    {u"!  支持AI总结日报/周报/月报", "red"},
    {u"！设置中支持切换壁纸", "red"},
    {u"！支持一键同步到日历日程", "red"},
};

} // namespace

QJsonObject build(const QPoint &position)
{
    QJsonArray todos;
    qint64 tipPosition = 0;
    for (const Tip &tip : Tips) {
        todos.append(QJsonObject {
            {QStringLiteral("id"), NoteRecords::newIdAtLeast(QDateTime::currentMSecsSinceEpoch() + tipPosition)},
            {QStringLiteral("text"), QString::fromUtf16(tip.text)},
            {QStringLiteral("completed"), false},
            {QStringLiteral("priority"), QLatin1String(tip.priority)},
        });
        ++tipPosition;
    }
    // Read after the tips so that the note's id follows theirs.
    const QString id = NoteRecords::newId();
    QJsonObject note = NewNotes::noteRecord(id, QStringLiteral("待办使用技巧"), position, false);
    note.insert(QStringLiteral("todos"), todos);
    return note;
}

} // namespace StarterNote
