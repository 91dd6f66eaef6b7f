#pragma once

#include <QIcon>

// The application icon of the application object, the tray, every window and the About dialog:
// the bundle's scalable image, for any size; the application object's own once it has one.
QIcon applicationIcon();
