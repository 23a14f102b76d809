/*
 * Holds a text in one of two forms, chosen when it is built: file bytes with an index of line
 * starts, or the lines themselves when TextFileBytes reports a character it cannot encode. Readers
 * check wide_ first and either decode slices of the bytes or use lines_ directly. The index must
 * match bytes_, so both factories that fill bytes_ run IndexLines straight after.
 */
#include "workspace/core/StoredText.h"

#include "platform/core/Ansi.h"
#include "workspace/core/ProjectFile.h"

StoredText StoredText::FromBytes(QByteArray bytes)
{
    StoredText text;
    text.bytes_ = std::move(bytes);
    text.IndexLines();
    return text;
}

StoredText StoredText::FromLines(const QStringList& lines)
{
    StoredText text;
    int outside = 0;
    QByteArray bytes = TextFileBytes(lines, &outside);
    if (outside == 0) {
        text.bytes_ = std::move(bytes);
        text.IndexLines();
        return text;
    }
    // "?" would take the place of what the author typed before a save could ask about it.
    text.wide_ = true;
    text.lines_ = lines;
    // LineCount() is the size of starts_, so a wide text needs one entry a line; the zeros are
    // never used as offsets, because LineBytes returns early when wide_ is set.
    text.starts_.assign(std::size_t(lines.size()), 0);
    return text;
}

void StoredText::IndexLines()
{
    starts_.clear();
    const char* data = bytes_.constData();
    const qsizetype size = bytes_.size();
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char c = data[i];
        if (c != '\r' && c != '\n')
            continue;
        starts_.push_back(quint32(lineStart));
        // CR LF is one line end; without the skip its LF would index an extra empty line.
        if (c == '\r' && i + 1 < size && data[i + 1] == '\n')
            ++i;
        lineStart = i + 1;
    }
    // Only an unterminated last line is still unindexed: "a\r\nb" gives starts 0 and 3, "a\r\n"
    // just 0, and empty bytes none.
    if (lineStart < size)
        starts_.push_back(quint32(lineStart));
    starts_.shrink_to_fit();
}

// The view points into bytes_, so it must not outlive this text or a change to it.
QByteArrayView StoredText::LineBytes(int i) const
{
    if (wide_ || i < 0 || i >= LineCount())
        return {};
    const qsizetype start = starts_[std::size_t(i)];
    qsizetype end = std::size_t(i) + 1 < starts_.size() ? qsizetype(starts_[std::size_t(i) + 1]) : bytes_.size();
    // A line holds no line end of its own, so what ends it is exactly what is cut off here.
    if (end > start && bytes_[end - 1] == '\n')
        --end;
    if (end > start && bytes_[end - 1] == '\r')
        --end;
    return QByteArrayView(bytes_.constData() + start, end - start);
}

QString StoredText::Line(int i) const
{
    if (wide_)
        return i >= 0 && i < lines_.size() ? lines_[i] : QString();
    return FromAnsi(LineBytes(i));
}

QStringList StoredText::Lines() const
{
    if (wide_)
        return lines_;
    QStringList lines;
    lines.reserve(LineCount());
    for (int i = 0; i < LineCount(); ++i)
        lines.push_back(FromAnsi(LineBytes(i)));
    return lines;
}

QByteArray StoredText::FileBytes(int* firstLineOutside) const
{
    if (wide_)
        return TextFileBytes(lines_, firstLineOutside);
    if (firstLineOutside)
        *firstLineOutside = 0;
    return bytes_;
}

qsizetype StoredText::HeldBytes() const
{
    qsizetype held = bytes_.capacity() + qsizetype(starts_.capacity() * sizeof(quint32));
    // QString holds UTF-16, two bytes a unit.
    for (const QString& line : lines_)
        held += line.capacity() * 2;
    return held;
}

bool StoredText::operator==(const StoredText& other) const
{
    // A wide text has no line bytes, so both sides are compared decoded.
    if (wide_ || other.wide_)
        return Lines() == other.Lines();
    if (bytes_ == other.bytes_)
        return true;
    // The same lines under other line ends are the same text to the author.
    if (LineCount() != other.LineCount())
        return false;
    for (int i = 0; i < LineCount(); ++i)
        if (LineBytes(i) != other.LineBytes(i))
            return false;
    return true;
}
