#pragma once

#include "dquickapplicationhelper.h"

#include <QColor>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWindow>
#include <QtQml/qqml.h>

namespace Dtk::Quick {

// The window settings of QML's attached "DWindow". They are stored for the scenes to read
// back; of the decoration settings only the alpha buffer size can be applied on plain X11
// (through the window's surface format, before the window is first shown).
class DQuickWindowAttached final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QWindow *window READ window CONSTANT)
    Q_PROPERTY(bool enabled MEMBER m_enabled NOTIFY enabledChanged)
    Q_PROPERTY(int alphaBufferSize READ alphaBufferSize WRITE setAlphaBufferSize NOTIFY alphaBufferSizeChanged)
    Q_PROPERTY(bool enableBlurWindow MEMBER m_enableBlurWindow NOTIFY enableBlurWindowChanged)
    Q_PROPERTY(bool translucentBackground MEMBER m_translucentBackground NOTIFY translucentBackgroundChanged)
    Q_PROPERTY(bool enableSystemResize MEMBER m_enableSystemResize NOTIFY enableSystemResizeChanged)
    Q_PROPERTY(bool enableSystemMove MEMBER m_enableSystemMove NOTIFY enableSystemMoveChanged)
    Q_PROPERTY(int windowRadius MEMBER m_windowRadius NOTIFY windowRadiusChanged)
    Q_PROPERTY(int borderWidth MEMBER m_borderWidth NOTIFY borderWidthChanged)
    Q_PROPERTY(QColor borderColor MEMBER m_borderColor NOTIFY borderColorChanged)
    Q_PROPERTY(int shadowRadius MEMBER m_shadowRadius NOTIFY shadowRadiusChanged)
    Q_PROPERTY(QPoint shadowOffset MEMBER m_shadowOffset NOTIFY shadowOffsetChanged)
    Q_PROPERTY(QColor shadowColor MEMBER m_shadowColor NOTIFY shadowColorChanged)
    Q_PROPERTY(Dtk::Quick::QuickApplicationHelper::ColorType themeType READ themeType WRITE setThemeType RESET
                   resetThemeType NOTIFY themeTypeChanged)

public:
    explicit DQuickWindowAttached(QWindow *window);

    QWindow *window() const { return m_window; }

    int alphaBufferSize() const { return m_alphaBufferSize; }
    void setAlphaBufferSize(int size);

    // UnknownType unless the window overrides the application's theme type.
    QuickApplicationHelper::ColorType themeType() const { return m_themeType; }
    void setThemeType(QuickApplicationHelper::ColorType type);
    void resetThemeType() { setThemeType(QuickApplicationHelper::UnknownType); }

Q_SIGNALS:
    void enabledChanged();
    void alphaBufferSizeChanged();
    void enableBlurWindowChanged();
    void translucentBackgroundChanged();
    void enableSystemResizeChanged();
    void enableSystemMoveChanged();
    void windowRadiusChanged();
    void borderWidthChanged();
    void borderColorChanged();
    void shadowRadiusChanged();
    void shadowOffsetChanged();
    void shadowColorChanged();
    void themeTypeChanged();

private:
    QPointer<QWindow> m_window;
    bool m_enabled = false;
    int m_alphaBufferSize = 0;
    bool m_enableBlurWindow = false;
    bool m_translucentBackground = false;
    bool m_enableSystemResize = true;
    bool m_enableSystemMove = true;
    int m_windowRadius = -1;
    int m_borderWidth = -1;
    QColor m_borderColor;
    int m_shadowRadius = -1;
    QPoint m_shadowOffset;
    QColor m_shadowColor;
    QuickApplicationHelper::ColorType m_themeType = QuickApplicationHelper::UnknownType;
};

// QML's "DWindow": only its attached properties are used; they exist on windows alone.
class DQuickWindow final : public QObject
{
    Q_OBJECT
    QML_ATTACHED(Dtk::Quick::DQuickWindowAttached)

public:
    static DQuickWindowAttached *qmlAttachedProperties(QObject *object);
};

} // namespace Dtk::Quick
