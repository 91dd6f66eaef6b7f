#pragma once

#include <QString>

#include <memory>

class QWindow;

// Writes the window-manager hints that go with a note window's layer.
class WindowHints
{
public:
    virtual ~WindowHints() = default;

    // Marks `window` as kept out of the task list and pager, with the window type of `layer`
    // ("top", "normal" or "bottom"; anything else counts as "normal").
    virtual void setLayerHints(QWindow *window, const QString &layer) = 0;
};

// The writer for the platform the application runs on: X11 properties on an X11 platform,
// nothing elsewhere.
std::shared_ptr<WindowHints> createWindowHints();
