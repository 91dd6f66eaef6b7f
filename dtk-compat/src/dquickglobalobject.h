#pragma once

#include "dquickapplicationhelper.h"

#include <QObject>
#include <QString>

class QQmlEngine;
class QQuickItem;
class QQuickWindow;

namespace Dtk::Quick {

// QML's "DTK": the theme type, what the window manager offers, and in-window messages.
class QuickGlobalObject final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Dtk::Quick::QuickApplicationHelper::ColorType themeType READ themeType NOTIFY themeTypeChanged)
    Q_PROPERTY(bool hasComposite READ hasComposite NOTIFY hasCompositeChanged)
    Q_PROPERTY(bool hasBlurWindow READ hasBlurWindow CONSTANT)
    Q_PROPERTY(bool hasAnimation READ hasAnimation CONSTANT)

public:
    explicit QuickGlobalObject(QQmlEngine *engine);

    QuickApplicationHelper::ColorType themeType() const;
    bool hasComposite() const;
    bool hasBlurWindow() const;
    bool hasAnimation() const { return true; }

    // Shows a floating message at the bottom centre of the window of target (a window or an
    // item). A message with the msgId of a shown one replaces it; otherwise the send fails
    // while three messages are shown. A duration of zero or less keeps the message.
    Q_INVOKABLE bool sendMessage(QObject *target,
                                 const QString &content,
                                 const QString &iconName = {},
                                 int duration = 4000,
                                 const QString &msgId = {});

Q_SIGNALS:
    void themeTypeChanged();
    void hasCompositeChanged();

private:
    QQuickItem *messageLayer(QQuickWindow *window);

    QQmlEngine *m_engine;
};

} // namespace Dtk::Quick
