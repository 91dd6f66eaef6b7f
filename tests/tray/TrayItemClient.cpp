/*
 * Plays the tray host's side of the StatusNotifierItem and dbusmenu protocols through blocking
 * calls on the session bus. Nothing but the service name is kept, so each query shows the item as
 * it is at that moment. Menu work first asks the item where its menu lives, then fetches the
 * layout from that path and flattens it into pairs of id and label. A click looks up the label in
 * such a fresh list and sends the matching id back.
 */
#include "TrayItemClient.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDateTime>
#include <QList>
#include <QPair>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString ItemPath = u"/StatusNotifierItem"_s;
const QString ItemInterface = u"org.kde.StatusNotifierItem"_s;
const QString MenuInterface = u"com.canonical.dbusmenu"_s;

QDBusMessage call(const QString &service,
                  const QString &path,
                  const QString &interface,
                  const QString &member,
                  const QVariantList &arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, member);
    message.setArguments(arguments);
    // Blocks until a reply, an error or the timeout. Failures come back as a message of another
    // type, so callers compare the type with ReplyMessage.
    return QDBusConnection::sessionBus().call(message);
}

QVariant property(const QString &service, const QString &path, const QString &interface, const QString &name)
{
    const QDBusMessage reply = call(service, path, u"org.freedesktop.DBus.Properties"_s, u"Get"_s, {interface, name});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    // Get wraps its result in a variant, which is removed here. On failure the invalid QVariant
    // returned above converts to a default-constructed value.
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

// One (ia{sv}av) layout node and its children, depth first, as (id, label or "separator").
void readLayout(const QDBusArgument &node, QList<QPair<int, QString>> &entries, bool isRoot)
{
    int id = 0;
    QVariantMap properties;
    node.beginStructure();
    node >> id >> properties;
    // A node without a "visible" property counts as shown. The root is the menu itself and gets no
    // entry. The children of an invisible node are still read below, because the structure has to
    // be consumed in order.
    if (!isRoot && properties.value(u"visible"_s, true).toBool()) {
        const bool separator = properties.value(u"type"_s).toString() == u"separator"_s;
        entries.append({id, separator ? u"separator"_s : properties.value(u"label"_s).toString()});
    }
    node.beginArray();
    while (!node.atEnd()) {
        QDBusVariant child;
        // The children have the type av, so each arrives in its own variant and must be unwrapped
        // before the recursion can read it as a node.
        node >> child;
        readLayout(child.variant().value<QDBusArgument>(), entries, false);
    }
    node.endArray();
    node.endStructure();
}

QList<QPair<int, QString>> layoutOf(const QString &service, const QString &path)
{
    // Parent 0 is the root, depth -1 asks for all levels, and an empty name list asks for all
    // properties.
    const QDBusMessage reply = call(service, path, MenuInterface, u"GetLayout"_s, {0, -1, QStringList()});
    QList<QPair<int, QString>> entries;
    // The reply holds a revision number and then the layout, hence index 1. A failed call leaves
    // the list empty.
    if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 2)
        readLayout(reply.arguments().at(1).value<QDBusArgument>(), entries, true);
    return entries;
}

} // namespace

TrayItemClient::TrayItemClient(QString service)
    : m_service(std::move(service))
{ }

QString TrayItemClient::toolTipTitle() const
{
    // (icon name, icon pixmaps, title, description)
    const QDBusArgument toolTip = property(m_service, ItemPath, ItemInterface, u"ToolTip"_s).value<QDBusArgument>();
    QString iconName;
    QString title;
    toolTip.beginStructure();
    toolTip >> iconName;
    toolTip.beginArray();
    while (!toolTip.atEnd()) {
        // The pixmaps are read only to be dropped: the title comes after them in the stream.
        int width = 0;
        int height = 0;
        QByteArray bytes;
        toolTip.beginStructure();
        toolTip >> width >> height >> bytes;
        toolTip.endStructure();
    }
    toolTip.endArray();
    QString description;
    toolTip >> title >> description;
    // Ending the structure frees its reader, which holds on to the message.
    toolTip.endStructure();
    return title;
}

QString TrayItemClient::menuPath() const
{
    return property(m_service, ItemPath, ItemInterface, u"Menu"_s).value<QDBusObjectPath>().path();
}

QStringList TrayItemClient::menuEntries() const
{
    QStringList labels;
    for (const auto &entry : layoutOf(m_service, menuPath()))
        labels.append(entry.second);
    return labels;
}

bool TrayItemClient::activate() const
{
    // The two zeros are the click's screen position.
    return call(m_service, ItemPath, ItemInterface, u"Activate"_s, {0, 0}).type() == QDBusMessage::ReplyMessage;
}

bool TrayItemClient::clickEntry(const QString &label) const
{
    const QString path = menuPath();
    for (const auto &entry : layoutOf(m_service, path)) {
        // The first entry with the label wins, so of two equal labels the lower one cannot be
        // reached.
        if (entry.second != label)
            continue;
        // Event has the signature isvu: the data must be wrapped to travel as a variant, and the
        // time must be cast to uint, since a qint64 would change the signature.
        const QVariantList arguments {entry.first,
                                      u"clicked"_s,
                                      QVariant::fromValue(QDBusVariant(0)),
                                      static_cast<uint>(QDateTime::currentSecsSinceEpoch())};
        return call(m_service, path, MenuInterface, u"Event"_s, arguments).type() == QDBusMessage::ReplyMessage;
    }
    return false;
}
