#pragma once

#include <QString>

// A project folder always ends with a path separator: the folder chosen, in the platform's
// native form, with the native separator appended when it ends with neither "/" nor "\".
// On Windows "D:\Games\Quest" gives "D:\Games\Quest\" and "D:\" stays; on Linux
// "/games/quest" gives "/games/quest/" and "/" stays.
QString WithTrailingSeparator(const QString& folder);
