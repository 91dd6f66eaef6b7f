/*
 * Stores the window settings that QML attaches to a window and passes the alpha buffer size on to
 * its surface format. The setters return early on an unchanged value, so bindings are notified
 * only of real changes.
 */
#include "dquickwindow.h"

#include <QSurfaceFormat>

namespace Dtk::Quick {

DQuickWindowAttached::DQuickWindowAttached(QWindow *window)
    : QObject(window)
    , m_window(window)
{ }

void DQuickWindowAttached::setAlphaBufferSize(int size)
{
    if (m_alphaBufferSize == size)
        return;
    m_alphaBufferSize = size;
    if (m_window) {
        if (m_window->handle())
            qWarning()
                << "DWindow.alphaBufferSize changed after the window was created; it applies from its next creation";
        // Starting from the requested format keeps its other fields, such as depth or sample
        // count.
        QSurfaceFormat format = m_window->requestedFormat();
        format.setAlphaBufferSize(size);
        m_window->setFormat(format);
    }
    Q_EMIT alphaBufferSizeChanged();
}

void DQuickWindowAttached::setThemeType(QuickApplicationHelper::ColorType type)
{
    if (m_themeType == type)
        return;
    m_themeType = type;
    Q_EMIT themeTypeChanged();
}

// The settings object becomes a child of the window and is destroyed with it.
DQuickWindowAttached *DQuickWindow::qmlAttachedProperties(QObject *object)
{
    if (auto *window = qobject_cast<QWindow *>(object))
        return new DQuickWindowAttached(window);
    qWarning() << "DWindow is only available on windows, not on" << object;
    return nullptr;
}

} // namespace Dtk::Quick
