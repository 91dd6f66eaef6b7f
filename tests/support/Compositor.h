#pragma once

// A compositing manager (xcompmgr) on the test session's X display, started and stopped by the
// tests of the translucent look; the session itself runs without one, as plain X does.

#include <QByteArray>
#include <QProcess>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace TestSupport {

// True when the compositing manager's selection of the default screen has an owner.
inline bool compositorRuns()
{
    int screen = 0;
    const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t *)> connection(xcb_connect(nullptr, &screen),
                                                                                     xcb_disconnect);
    if (xcb_connection_has_error(connection.get()))
        return false;
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    const std::unique_ptr<xcb_intern_atom_reply_t, void (*)(void *)> atom(
        xcb_intern_atom_reply(
            connection.get(), xcb_intern_atom(connection.get(), 0, uint16_t(name.size()), name.constData()), nullptr),
        std::free);
    if (!atom)
        return false;
    const std::unique_ptr<xcb_get_selection_owner_reply_t, void (*)(void *)> owner(
        xcb_get_selection_owner_reply(connection.get(), xcb_get_selection_owner(connection.get(), atom->atom), nullptr),
        std::free);
    return owner && owner->owner != XCB_NONE;
}

class Compositor final
{
public:
    Compositor() = default;
    ~Compositor() { stop(); }
    Compositor(const Compositor &) = delete;
    Compositor &operator=(const Compositor &) = delete;

    // Starts xcompmgr; true once it owns the selection.
    bool start()
    {
        if (m_process.state() == QProcess::NotRunning)
            m_process.start(QStringLiteral("xcompmgr"), {});
        return QTest::qWaitFor(compositorRuns, 5000);
    }
    // Stops it; true once the selection has no owner.
    bool stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            m_process.waitForFinished(5000);
        }
        return QTest::qWaitFor([] { return !compositorRuns(); }, 5000);
    }
    bool isRunning() const { return m_process.state() == QProcess::Running && compositorRuns(); }

private:
    QProcess m_process;
};

} // namespace TestSupport
