/*
 * Each function opens a display connection of its own, queues fake XTest events or a window
 * request on it, and ends with XSync, so the server has processed the requests before the caller
 * goes on. Without a display the functions return having done nothing. Keyboard works in two
 * phases: its constructor looks up a key for each distinct character and remaps symbol-less keys
 * for the rest, and type() later only replays those stored keys. The remapping changes the
 * server's keyboard for every client until the destructor clears it.
 */
#include "DesktopInput.h"
#include "X11Probe.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <memory>

namespace DesktopInput {

namespace {

using X11Probe::DisplayPtr;
using X11Probe::openDisplay;

constexpr unsigned int LeftButton = 1;
// The screen the pointer is on.
constexpr int CurrentScreen = -1;

// Latin-1 characters have keysyms of their own number; every other character has the
// Unicode keysym.
KeySym keysymOf(char32_t character)
{
    // For example, é (U+00E9) stays 0xe9, while 待 (U+5F85) becomes 0x01005f85.
    return (character >= 0x20 && character <= 0x7e) || (character >= 0xa0 && character <= 0xff)
        ? KeySym(character)
        : KeySym(0x01000000 | character);
}

// Keys that carry no symbol at all in the current mapping and are not in `taken`.
QList<unsigned char> spareKeys(Display *display, const QList<unsigned char> &taken)
{
    int minimum = 0;
    int maximum = 0;
    XDisplayKeycodes(display, &minimum, &maximum);
    int perKey = 0;
    KeySym *mapping = XGetKeyboardMapping(display, KeyCode(minimum), maximum - minimum + 1, &perKey);
    QList<unsigned char> spare;
    if (!mapping)
        return spare;
    for (int key = minimum; key <= maximum; ++key) {
        // The mapping is one flat array with perKey symbols for each key, starting at the lowest
        // keycode. With minimum 8 and perKey 7, key 10 starts at index 14.
        const KeySym *symbols = mapping + (key - minimum) * perKey;
        bool empty = true;
        for (int i = 0; i < perKey && empty; ++i)
            empty = symbols[i] == NoSymbol;
        if (empty && !taken.contains((unsigned char)key))
            spare.append((unsigned char)key);
    }
    XFree(mapping);
    return spare;
}

} // namespace

void click(const QPoint &point)
{
    const DisplayPtr display = openDisplay();
    if (!display)
        return;
    XTestFakeMotionEvent(display.get(), CurrentScreen, point.x(), point.y(), CurrentTime);
    XTestFakeButtonEvent(display.get(), LeftButton, True, CurrentTime);
    XTestFakeButtonEvent(display.get(), LeftButton, False, CurrentTime);
    XSync(display.get(), False);
}

void pressButton(const QPoint &point)
{
    const DisplayPtr display = openDisplay();
    if (!display)
        return;
    XTestFakeMotionEvent(display.get(), CurrentScreen, point.x(), point.y(), CurrentTime);
    // The button stays down on return, so a drag has to be finished by moveThroughAndRelease().
    XTestFakeButtonEvent(display.get(), LeftButton, True, CurrentTime);
    XSync(display.get(), False);
}

void movePointer(const QPoint &point)
{
    const DisplayPtr display = openDisplay();
    if (!display)
        return;
    XTestFakeMotionEvent(display.get(), CurrentScreen, point.x(), point.y(), CurrentTime);
    XSync(display.get(), False);
}

void moveThroughAndRelease(const QList<QPoint> &points, unsigned long stepMs)
{
    const DisplayPtr display = openDisplay();
    if (!display)
        return;
    // The last argument is a delay in milliseconds after the previous event, not a time stamp.
    // Three points at 10 ms put the release 40 ms after the start.
    for (const QPoint &point : points)
        XTestFakeMotionEvent(display.get(), CurrentScreen, point.x(), point.y(), stepMs);
    XTestFakeButtonEvent(display.get(), LeftButton, False, stepMs);
    // The server holds back this client's later requests until the delayed events are done.
    XSync(display.get(), False);
}

void pressKey(unsigned long keysym)
{
    const DisplayPtr display = openDisplay();
    if (!display)
        return;
    // No modifier is pressed here, so the keysym has to be one its key gives without Shift.
    const KeyCode key = XKeysymToKeycode(display.get(), keysym);
    XTestFakeKeyEvent(display.get(), key, True, CurrentTime);
    XTestFakeKeyEvent(display.get(), key, False, CurrentTime);
    XSync(display.get(), False);
}

void moveWindow(WId window, const QPoint &position)
{
    const DisplayPtr display = openDisplay();
    if (!display)
        return;
    // A window manager normally intercepts this request and carries it out itself, so the window
    // may not have moved yet on return; callers wait for the new position.
    XMoveWindow(display.get(), Window(window), position.x(), position.y());
    XSync(display.get(), False);
}

Keyboard::Keyboard(const QStringList &texts)
{
    const DisplayPtr display = openDisplay();
    if (!display) {
        m_valid = false;
        return;
    }
    QList<unsigned char> spare;
    // UCS-4 keeps a character outside the basic plane as one value instead of two surrogates.
    for (const uint character : texts.join(QString()).toUcs4()) {
        if (m_keys.contains(character))
            continue;
        const KeySym symbol = keysymOf(character);
        const KeyCode code = XKeysymToKeycode(display.get(), symbol);
        // The lookup finds a keysym on any level of a key, so the level must be checked: on a US
        // layout "a" matches here and "A" matches the shifted test below.
        if (code != 0 && XkbKeycodeToKeysym(display.get(), code, 0, 0) == symbol) {
            m_keys.insert(character, {code, false});
            continue;
        }
        if (code != 0 && XkbKeycodeToKeysym(display.get(), code, 0, 1) == symbol) {
            m_keys.insert(character, {code, true});
            continue;
        }
        if (spare.isEmpty())
            spare = spareKeys(display.get(), m_mapped);
        // Characters from here on get no key, and type() refuses texts that contain them.
        if (spare.isEmpty()) {
            m_valid = false;
            break;
        }
        const unsigned char key = spare.takeFirst();
        // The same symbol on both levels, so that no modifier state can change it.
        KeySym symbols[2] = {symbol, symbol};
        XChangeKeyboardMapping(display.get(), key, 2, symbols, 1);
        m_mapped.append(key);
        m_keys.insert(character, {key, false});
    }
    XSync(display.get(), False);
}

Keyboard::~Keyboard()
{
    const DisplayPtr display = openDisplay();
    if (!display)
        return;
    KeySym nothing = NoSymbol;
    // Only keys that had no symbol were remapped, so clearing them restores what was there.
    for (const unsigned char code : std::as_const(m_mapped))
        XChangeKeyboardMapping(display.get(), code, 1, &nothing, 1);
    XSync(display.get(), False);
}

bool Keyboard::type(const QString &text) const
{
    const DisplayPtr display = openDisplay();
    const QList<uint> characters = text.toUcs4();
    // The whole text is checked before the first key press, so a refused text leaves nothing half
    // typed.
    if (!display || !std::all_of(characters.cbegin(), characters.cend(), [&](uint character) {
            return m_keys.contains(character);
        }))
        return false;
    const KeyCode shift = XKeysymToKeycode(display.get(), XK_Shift_L);
    for (const uint character : characters) {
        const Key key = m_keys.value(character);
        if (key.shifted)
            XTestFakeKeyEvent(display.get(), shift, True, CurrentTime);
        XTestFakeKeyEvent(display.get(), key.code, True, CurrentTime);
        XTestFakeKeyEvent(display.get(), key.code, False, CurrentTime);
        if (key.shifted)
            XTestFakeKeyEvent(display.get(), shift, False, CurrentTime);
    }
    XSync(display.get(), False);
    return true;
}

} // namespace DesktopInput
