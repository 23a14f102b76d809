#pragma once

#include <QString>
#include <QStringList>

#include <ostream>

// How GoogleTest shows Qt's strings in a failure: the text itself, a list one row a line.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* out)
{
    *out << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << "\n";
    for (const QString& s : list)
        *out << "    " << s.toStdString() << "\n";
}
QT_END_NAMESPACE
