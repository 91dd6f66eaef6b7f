#include "AssetIconProvider.h"

#include <QPainter>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSvgRenderer>

using namespace Qt::StringLiterals;

namespace {

// The asked size, with a missing side taken from the picture's own proportions.
QSize targetSize(const QSize &defaultSize, const QSize &requestedSize)
{
    if (requestedSize.width() > 0 && requestedSize.height() > 0)
        return requestedSize;
    if (requestedSize.width() > 0 && defaultSize.width() > 0)
        return {requestedSize.width(), requestedSize.width() * defaultSize.height() / defaultSize.width()};
    if (requestedSize.height() > 0 && defaultSize.height() > 0)
        return {requestedSize.height() * defaultSize.width() / defaultSize.height(), requestedSize.height()};
    return defaultSize;
}

} // namespace

AssetIconProvider::AssetIconProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{ }

QImage AssetIconProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    static const QRegularExpression assetName(u"^[a-z0-9-]+$"_s);
    QSvgRenderer renderer;
    if (!assetName.match(id).hasMatch() || !renderer.load(u":/assets/"_s + id + u".svg"_s)) {
        qWarning() << "No icon named" << id << "among the app's assets";
        return {};
    }
    const QSize target = targetSize(renderer.defaultSize(), requestedSize);
    if (target.isEmpty())
        return {};
    QImage drawn(target, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    renderer.render(&painter);
    painter.end();
    if (size)
        *size = target;
    // An image keeps the paint engine that drew on it as long as it lives; the copy that the
    // cache keeps has none.
    return drawn.copy();
}

void AssetIconProvider::install(QQmlEngine *engine)
{
    engine->addImageProvider(u"assets"_s, new AssetIconProvider);
}
