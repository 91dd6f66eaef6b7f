#pragma once

// The settings window as the app shows it: a throw-away home with telemetry off, a started
// TodoApp with scripted file dialogs, and the window built by showSettingsWindow, with helpers
// that drive it by mouse and keyboard.

#include "EditingSupport.h"
#include "SceneFixtures.h"

#include <QDateTime>
#include <QQuickView>
#include <QTest>
#include <QWheelEvent>

#include <cmath>

namespace SettingsScene {

using namespace SceneFixtures;
using EditingSupport::ScriptedChooser;

class Scene final : public AppScene
{
public:
    Scene()
        : AppScene({})
    { }

    // Starts the app and shows its settings window; true once it is exposed and active.
    bool open()
    {
        if (!start())
            return false;
        app->setFileChooser(std::make_unique<ScriptedChooser>(chooser));
        app->showSettingsWindow();
        return waitUntilActive();
    }

    bool waitUntilActive() const { return SceneFixtures::waitUntilActive(view()); }

    QQuickView *view() const { return app ? app->settingsWindow() : nullptr; }
    QQuickItem *root() const { return view()->rootObject(); }
    QVariant state(const char *name) const { return root()->property(name); }

    // The first item named `name` in the window, popups included, or null.
    QQuickItem *item(const QString &name) const { return findItem(view()->contentItem(), name); }

    QJsonObject storedSettings() const { return TestSupport::readJson(home.storageFile(u"settings.json"_s)).object(); }

    // The item's centre once the page around it has settled: a page that was just shown lays
    // its wrapped texts out again, which moves what lies below them.
    QPoint settledCentre(const QQuickItem *target) const
    {
        QPoint point = centreOf(target);
        for (int check = 0; check < 20; ++check) {
            QTest::qWait(30);
            const QPoint now = centreOf(target);
            if (now == point)
                break;
            point = now;
        }
        return point;
    }

    void click(QQuickItem *target) const
    {
        QVERIFY(target);
        const QPoint point = settledCentre(target);
        QTest::mouseMove(view(), point);
        QTest::mouseClick(view(), Qt::LeftButton, {}, point);
    }

    // Shows page `index` by clicking its entry in the navigation column.
    bool showPage(int index) const
    {
        click(item(u"navButton%1"_s.arg(index)));
        return state("activeIndex").toInt() == index;
    }

    // Scrolls the page under `target` with the wheel until the item lies inside it.
    bool bringIntoView(QQuickItem *target, const QString &pageName) const
    {
        QQuickItem *page = item(pageName);
        const QRectF pageRect = page->mapRectToScene(page->boundingRect());
        for (int turn = 0; turn < 30; ++turn) {
            const QRectF rect = target->mapRectToScene(target->boundingRect());
            if (pageRect.contains(rect))
                return true;
            // At the page's left edge, where no control takes the wheel for itself.
            const QPointF point(pageRect.left() + 6, pageRect.center().y());
            const int delta = rect.top() < pageRect.top() ? 120 : -120;
            QWheelEvent event(point,
                              view()->mapToGlobal(point),
                              QPoint(),
                              QPoint(0, delta),
                              Qt::NoButton,
                              Qt::NoModifier,
                              Qt::NoScrollPhase,
                              false);
            // Flickable takes the wheel's speed from the time between events.
            event.setTimestamp(ulong(QDateTime::currentMSecsSinceEpoch()));
            QCoreApplication::sendEvent(view(), &event);
            QTest::qWait(20);
        }
        return false;
    }

    // QTest types into widgets only; a window gets one key click per character.
    void type(const QString &text) const
    {
        for (const QChar character : text)
            QTest::keyClick(view(), character.toLatin1());
    }

    std::shared_ptr<ScriptedChooser::Script> chooser = std::make_shared<ScriptedChooser::Script>();
};

// True when `value` has at most three decimals.
inline bool hasThreeDecimals(double value)
{
    return std::abs(value * 1000 - std::round(value * 1000)) < 1e-6;
}

} // namespace SettingsScene
