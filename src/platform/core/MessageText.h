#pragma once

#include <QString>

// A name in double quotes, as the messages show names.
inline QString Quoted(const QString& text)
{
    return u'"' + text + u'"';
}
