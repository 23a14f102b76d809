#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

// Windows-1251, the code page of every file the IDE reads and writes. The table is our own
// so that the conversion is the same on every platform and does not depend on ICU; the one
// code that the code page leaves undefined (0x98) maps to U+0098, so every byte survives a
// round trip.

// Decodes Windows-1251 bytes.
QString FromAnsi(QByteArrayView bytes);
// Encodes to Windows-1251; a character the code page lacks becomes '?' and is counted in `lost`.
QByteArray ToAnsi(const QString& text, qsizetype* lost = nullptr);
// The Windows-1251 code of one character, or -1 when the code page lacks it.
int ansiCode(QChar c);
// The same for every UTF-16 unit at once, for loops over long texts.
const std::array<std::int16_t, 0x10000>& AnsiCodes();

// Splits text at CR LF, LF or a lone CR; a line end at the very end opens no further line,
// so "" gives no line and "a\r\n" gives one.
QStringList SplitLines(const QString& text);
// Joins lines, each followed by CR LF: the form every file the IDE writes has.
QString JoinLines(const QStringList& lines);
