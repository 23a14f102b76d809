/*
 * Converts between Windows-1251 bytes and UTF-16 through two tables with one source, and cuts and
 * joins text at line ends. Decode draws on kHigh to fill kDecode at compile time, and AnsiCodes
 * inverts kDecode at its first call, so the two directions cannot disagree. FromAnsi reads the
 * first table; ToAnsi and ansiCode read the second.
 */
#include "platform/core/Ansi.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

// Unicode of the codes 0x80 to 0xBF; 0xC0 to 0xFF are U+0410 to U+044F in order.
constexpr std::array<char16_t, 64> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

constexpr char16_t Decode(unsigned char b)
{
    if (b < 0x80)
        return b;
    // 0xA8, for example, reads kHigh[0x28], which is U+0401.
    if (b < 0xC0)
        return kHigh[b - 0x80];
    return char16_t(0x0410 + (b - 0xC0));
}

// Every code's character in one table: decoding a whole file is one lookup a byte.
constexpr std::array<char16_t, 256> kDecode = [] {
    std::array<char16_t, 256> table{};
    for (int b = 0; b < 256; ++b)
        table[std::size_t(b)] = Decode(static_cast<unsigned char>(b));
    return table;
}();

} // namespace

QString FromAnsi(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    const char* in = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    // Runs of plain ASCII, eight bytes at a time, need no table.
    for (; i + 8 <= n; i += 8) {
        std::uint64_t block;
        std::memcpy(&block, in + i, sizeof block);
        // The mask keeps the top bit of each of the eight bytes, so zero means that all are below
        // 0x80, whatever the byte order; the memcpy above allows an unaligned start.
        if ((block & 0x8080808080808080ULL) == 0) {
            for (int k = 0; k < 8; ++k)
                out[i + k] = char16_t(static_cast<unsigned char>(in[i + k]));
        } else {
            for (int k = 0; k < 8; ++k)
                out[i + k] = kDecode[static_cast<unsigned char>(in[i + k])];
        }
    }
    // The last zero to seven bytes: 19 bytes make two blocks and leave three here.
    for (; i < n; ++i)
        out[i] = kDecode[static_cast<unsigned char>(in[i])];
    return text;
}

// The 128 KB table is built once, at the first call, and the static pointer keeps it alive behind
// the returned reference.
const std::array<std::int16_t, 0x10000>& AnsiCodes()
{
    // The decoding table turned round: every code page character at its UTF-16 unit.
    static const auto codes = [] {
        auto table = std::make_unique<std::array<std::int16_t, 0x10000>>();
        // -1 marks a character without a code, since 0 is the real code of U+0000.
        table->fill(-1);
        for (std::size_t b = 0; b < kDecode.size(); ++b)
            (*table)[kDecode[b]] = std::int16_t(b);
        return table;
    }();
    return *codes;
}

int ansiCode(QChar c)
{
    return AnsiCodes()[c.unicode()];
}

QByteArray ToAnsi(const QString& text, qsizetype* lost)
{
    // One byte per UTF-16 unit is the most the loop can write; a surrogate pair fills one byte for
    // two units, so the unused tail is cut off after it.
    QByteArray bytes(text.size(), Qt::Uninitialized);
    qsizetype missing = 0;
    char* out = bytes.data();
    const auto& codes = AnsiCodes();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        int code = codes[c.unicode()];
        if (code < 0) {
            ++missing;
            code = '?';
            // A character outside the BMP is one character to the user: one '?' for the pair.
            if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ++i;
        }
        *out++ = char(code);
    }
    // "A", U+1F600, "B" are four units but leave three bytes, "A?B", with one character counted as
    // lost.
    bytes.truncate(out - bytes.data());
    if (lost)
        *lost = missing;
    return bytes;
}

QStringList SplitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines << text.mid(start, i - start);
        // CR LF counts as one end, while a second end makes an empty line: "a\r\n\nb" gives "a",
        // "" and "b".
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines << text.mid(start);
    return lines;
}

QString JoinLines(const QStringList& lines)
{
    QString text;
    // Two more per line for its CR LF, so the appending below fits the reserved space.
    qsizetype size = 0;
    for (const QString& line : lines)
        size += line.size() + 2;
    text.reserve(size);
    for (const QString& line : lines) {
        text += line;
        text += QStringLiteral("\r\n");
    }
    return text;
}
