/*
 * Reads the process's cgroup to learn its instance id, then asks the application manager for that
 * instance's launch type. The object path also needs an application element, which is not known
 * for sure, so likely names are tried first and the names the manager lists itself only
 * afterwards. All calls draw on one budget, and a failure at any stage gives an empty type, with
 * the managed flag telling whether an instance was found at all.
 */
#include "LaunchTypeResolver.h"

#include "RoutingBudget.h"
#include "peers/ApplicationManagerClient.h"

#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace LaunchTypeResolver {

namespace {

// Asks each candidate application for the instance; the first one that answers wins. Stops
// asking once the budget is spent.
std::optional<QString> queryCandidates(const ApplicationManagerClient &manager,
                                       const QStringList &candidates,
                                       const QString &instanceId,
                                       const RoutingBudget &budget,
                                       QString *instancePath)
{
    // A unit name may keep characters ("." or ":") that no object path element can hold.
    static const QRegularExpression pathElement(QStringLiteral("^[A-Za-z0-9_]+$"));
    // Skipping an unusable name costs no time, because the budget is only consulted for names that
    // can be asked about.
    for (const QString &candidate : candidates) {
        if (!pathElement.match(candidate).hasMatch())
            continue;
        // Read anew before each call: with 500 ms left a call may wait 300 ms, and if it uses them
        // all the next may wait only 200 ms.
        const int timeoutMs = budget.callTimeoutMs();
        if (timeoutMs == 0)
            return std::nullopt;
        const QString path = QStringLiteral("%1/%2/%3").arg(ApplicationManagerClient::RootPath, candidate, instanceId);
        // An empty type that was read successfully still counts as an answer and ends the search.
        // The path is written only here, so it stays empty when no candidate answers.
        if (const std::optional<QString> launchType = manager.launchType(path, timeoutMs)) {
            *instancePath = path;
            return launchType;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<CgroupInstance> findInstance(const QString &cgroupText)
{
    // The unit has to end its line: an id followed by ".service/child" is not accepted, as the
    // process would then sit in a group below the instance unit.
    static const QRegularExpression instancePattern(QStringLiteral("@([0-9a-fA-F]{32})\\.service(?:$|\\n)"));
    const QRegularExpressionMatch instanceMatch = instancePattern.match(cgroupText);
    if (!instanceMatch.hasMatch())
        return std::nullopt;

    // The id is enough for a result. If the unit name lacks the expected prefix, the application
    // id stays empty and candidateElements drops it.
    CgroupInstance instance {instanceMatch.captured(1).toLower(), {}};
    // Hex digits name the same instance in either letter case.
    const QRegularExpression unitPattern(
        QStringLiteral("app-DDE-([^/@\\n]+)@(?i:%1)\\.service").arg(QRegularExpression::escape(instance.instanceId)));
    const QRegularExpressionMatch unitMatch = unitPattern.match(cgroupText);
    if (unitMatch.hasMatch()) {
        // systemd writes "\x2d" where the object path has "_2d".
        static const QRegularExpression systemdEscape(QStringLiteral("\\\\x([0-9a-fA-F]{2})"));
        // For example "quillet\x2dtodo" becomes "quillet_2dtodo". Other characters are kept, so a
        // name with plain dots is later passed over by queryCandidates.
        instance.unitAppId = unitMatch.captured(1).replace(systemdEscape, QStringLiteral("_\\1"));
    }
    return instance;
}

QStringList candidateElements(const QString &unitAppId)
{
    QStringList candidates {unitAppId,
                            escapeObjectPathElement(QGuiApplication::desktopFileName()),
                            escapeObjectPathElement(QStringLiteral("quillet-todo")),
                            escapeObjectPathElement(PackagedApplicationId)};
    candidates.removeAll(QString());
    candidates.removeDuplicates();
    return candidates;
}

QStringList childNodeNames(const QString &introspectionXml)
{
    QStringList names;
    QXmlStreamReader reader(introspectionXml);
    // The reader is also at its end after a parse error, so malformed XML yields the names read up
    // to that point.
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("node")) {
            const QString name = reader.attributes().value(QLatin1String("name")).toString();
            if (!name.isEmpty() && !name.contains(QLatin1Char('/')))
                names << name;
        }
    }
    return names;
}

QString escapeObjectPathElement(const QString &text)
{
    QString escaped;
    for (const char byte : text.toUtf8()) {
        // Without the unsigned type, bytes above 127 could turn negative and print as more than
        // two digits. "é" gives "_c3_a9", and "_" itself gives "_5f".
        const auto value = static_cast<unsigned char>(byte);
        if ((value >= 'a' && value <= 'z') || (value >= 'A' && value <= 'Z') || (value >= '0' && value <= '9'))
            escaped += QLatin1Char(byte);
        else
            escaped += QLatin1Char('_') + QStringLiteral("%1").arg(uint(value), 2, 16, QLatin1Char('0'));
    }
    return escaped;
}

QString resolveLaunchType(bool *managed, QString *instancePath, const RoutingBudget &budget, const QString &cgroupPath)
{
    *managed = false;
    // Both results are reset first, so an early return cannot leave values from a previous
    // attempt.
    instancePath->clear();

    QFile cgroupFile(cgroupPath);
    // An unreadable cgroup file counts as not managed, which means that routing neither retries
    // nor checks the timing.
    if (!cgroupFile.open(QIODevice::ReadOnly))
        return {};
    const std::optional<CgroupInstance> instance = findInstance(QString::fromUtf8(cgroupFile.readAll()));
    if (!instance)
        return {};
    *managed = true;

    const ApplicationManagerClient manager;
    QStringList candidates = candidateElements(instance->unitAppId);
    if (const std::optional<QString> launchType
        = queryCandidates(manager, candidates, instance->instanceId, budget, instancePath)) {
        return *launchType;
    }

    // The manager may know the application under an id none of the candidates guessed.
    const int timeoutMs = budget.callTimeoutMs();
    // From here on an empty result comes with managed set, which is what lets the first launch try
    // again later.
    if (timeoutMs == 0)
        return {};
    const std::optional<QString> xml = manager.introspectRoot(timeoutMs);
    if (!xml)
        return {};
    QStringList listed;
    for (const QString &name : childNodeNames(*xml)) {
        // Names already asked about are left out, so the remaining time goes to new ones; adding
        // each name to the candidates also drops repeats within the list.
        if (!candidates.contains(name)) {
            candidates << name;
            listed << name;
        }
    }
    return queryCandidates(manager, listed, instance->instanceId, budget, instancePath).value_or(QString());
}

} // namespace LaunchTypeResolver
