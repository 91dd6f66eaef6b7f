#pragma once

// Real input on the X display through the XTest extension, as from a person at the mouse and
// keyboard, and the requests a pager sends to the window manager to move or raise a window.

#include <QHash>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWindow>

namespace DesktopInput {

// Moves the pointer to `point` (root coordinates) and clicks the left button there.
void click(const QPoint &point);

// Moves the pointer to `point` and presses the left button there.
void pressButton(const QPoint &point);

// Moves the pointer to `point` with the buttons as they are.
void movePointer(const QPoint &point);

// Moves the pointer through `points` and then lets the left button go, each step `stepMs`
// after the one before as timed by the X server, so that a busy test process cannot stretch
// the gaps. Returns once the server has replayed them all.
void moveThroughAndRelease(const QList<QPoint> &points, unsigned long stepMs);

// Presses and lets go the key that carries `keysym` (for example XK_Return).
void pressKey(unsigned long keysym);

// Asks the window manager to move the client window `window` to `position`, as xdotool
// windowmove does.
void moveWindow(WId window, const QPoint &position);

// Types any text, CJK included. A character missing from the keyboard gets a spare key of its
// own for the life of the keyboard. Create the keyboard before the app starts: an app reads the
// mapping when it starts, while a change made under a running app races with its reading of
// the change, and characters get lost.
class Keyboard
{
public:
    // Finds keys for every character of `texts`.
    explicit Keyboard(const QStringList &texts);
    // Gives the spare keys back.
    ~Keyboard();
    Keyboard(const Keyboard &) = delete;
    Keyboard &operator=(const Keyboard &) = delete;

    // False when the display had no spare key left for a character.
    bool isValid() const { return m_valid; }
    // Types `text`, made of characters given at construction, into the window that has the
    // keyboard focus; false when a character has no key.
    bool type(const QString &text) const;

private:
    struct Key
    {
        unsigned char code = 0;
        bool shifted = false;
    };

    QHash<char32_t, Key> m_keys;
    // The spare keys this keyboard gave a character.
    QList<unsigned char> m_mapped;
    bool m_valid = true;
};

} // namespace DesktopInput
