/*
 * Reads the server's JSON into a flat list of schedule types and picks the one new events should
 * go into. read parses the text and lets collect walk the whole tree, keeping deleted and
 * unprivileged entries. Filtering happens only in preferredTypeId, through isUsable, so callers of
 * read must apply it themselves.
 */
#include "ScheduleTypeList.h"

#include "records/NoteRecords.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

using namespace Qt::Literals::StringLiterals;

namespace {

// A number given where text is expected reads as its decimal text; other kinds read as empty.
QString textOf(const QJsonValue &value)
{
    return value.isString() || value.isDouble() ? NoteRecords::fieldText(value) : QString();
}

CalendarScheduleType typeFrom(const QJsonObject &object, const QString &typeId)
{
    CalendarScheduleType type;
    type.typeId = typeId;
    // The first key with a non-empty text wins; if none has one, the name stays empty and the type
    // can still be chosen, just not by name.
    for (const QLatin1String key : {"displayName"_L1, "typeDisplayName"_L1, "typeName"_L1}) {
        type.displayName = textOf(object.value(key));
        if (!type.displayName.isEmpty())
            break;
    }
    // A missing key reads as 0: no privilege, and not deleted.
    type.privilege = object.value("privilege"_L1).toInt(0);
    type.isDeleted = object.value("isDeleted"_L1).toInt(0);
    return type;
}

// The server wraps its list ({"scheduleType": [...]}) and may group types; every object with
// an id counts wherever it sits.
void collect(const QJsonValue &value, QList<CalendarScheduleType> &types)
{
    if (value.isArray()) {
        for (const QJsonValue &element : value.toArray())
            collect(element, types);
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        const QString typeId = textOf(object.value("typeID"_L1));
        if (!typeId.isEmpty())
            types.append(typeFrom(object, typeId));
        // Children are visited even when the object itself had an id, so a group and the types
        // inside it are all listed, the group first. An id found twice is listed twice.
        for (auto it = object.constBegin(); it != object.constEnd(); ++it)
            collect(it.value(), types);
    }
}

QString firstUsableNamed(const QList<CalendarScheduleType> &types, const QString &name, int minimumPrivilege)
{
    for (const CalendarScheduleType &type : types) {
        // A null name matches any type, whereas an empty but non-null one would match only types
        // without a display name.
        if (ScheduleTypeList::isUsable(type) && type.privilege >= minimumPrivilege
            && (name.isNull() || type.displayName == name)) {
            return type.typeId;
        }
    }
    return {};
}

} // namespace

namespace ScheduleTypeList {

// `error` is written only on a parse failure, so the caller should pass in an empty string. Valid
// JSON without any id gives an empty list and no error.
QList<CalendarScheduleType> read(const QByteArray &json, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        if (error)
            *error = parseError.errorString();
        return {};
    }
    QList<CalendarScheduleType> types;
    collect(document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object()), types);
    return types;
}

bool isUsable(const CalendarScheduleType &type)
{
    return !type.typeId.isEmpty() && type.isDeleted == 0 && type.privilege >= 0;
}

QString preferredTypeId(const QList<CalendarScheduleType> &types)
{
    // A type without privilege cannot be written to and the calendar does not show it.
    const bool privileged = !firstUsableNamed(types, QString(), 1).isEmpty();
    // Privilege outranks the name. If "工作" has privilege 0 and a type with another name has 1, the
    // minimum becomes 1 and the other type is chosen. Types with privilege 0 are considered only
    // when no usable type has more.
    const int minimumPrivilege = privileged ? 1 : 0;
    for (const QString &name : {u"工作"_s, u"其他"_s}) {
        const QString typeId = firstUsableNamed(types, name, minimumPrivilege);
        if (!typeId.isEmpty())
            return typeId;
    }
    // Neither preferred name was found, so the first type in list order that meets the minimum is
    // taken; the id is empty when no type is usable.
    return firstUsableNamed(types, QString(), minimumPrivilege);
}

} // namespace ScheduleTypeList
