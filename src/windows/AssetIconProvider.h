#pragma once

#include <QQuickImageProvider>

class QQmlEngine;

// Serves the app's SVG icons to QML as "image://assets/<name>", drawn from
// ":/assets/<name>.svg" at the size the item asks for. Loaded as image files instead, the
// first of them makes Qt Quick load every image format plugin installed, only to list the
// suffixes they read: 1.5 MiB in a process that shows only notes.
class AssetIconProvider final : public QQuickImageProvider
{
public:
    AssetIconProvider();

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    // Makes "image://assets/..." work in the scenes of `engine`.
    static void install(QQmlEngine *engine);
};
