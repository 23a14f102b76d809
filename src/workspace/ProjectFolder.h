#pragma once

#include <QString>

// A project folder always ends with a path separator: the folder chosen, with the platform's
// separator appended when it has none ("D:\Games\Quest" gives "D:\Games\Quest\", "D:\" stays).
QString WithTrailingSeparator(const QString& folder);
