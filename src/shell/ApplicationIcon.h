#pragma once

#include <QIcon>

// The application icon of the tray, every window and the About dialog: the bundle's scalable
// image, for any size.
QIcon applicationIcon();
