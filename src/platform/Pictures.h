#pragma once

#include <QIcon>
#include <QPixmap>

// The program's own pictures, compiled in from resources/resources.qrc. The icons carry a
// 16×16 and a 32×32 picture, so that they stay sharp on high-density screens.

// The background tile of the child-window area (156×156).
QPixmap BackgroundTile();
// Tree picture by index: 0 function, 1 location, 2 section, 3 file, 4 project.
QIcon TreePicture(int index);
// Command picture by index: 0 new, 1 open, 2 run, 3 save, 4 save as, 5 structure, 6 properties, 7 find, 8 find next, 9 replace.
QIcon CommandPicture(int index);
// The program's own icon (the frame's window and the desktop entry), at 48, 128 and 256 pixels.
QIcon ProgramIcon();
