#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// A main file's or module's text as the workspace keeps it: the Windows-1251 bytes a file of it
// holds, with the offset where each line starts, so that an unchanged text is written back byte
// for byte and the scans read bytes without a string a line. A text holding characters the code
// page lacks keeps its lines as they are until a save has asked about them.
class StoredText {
public:
    StoredText() = default;
    // The text of a file's bytes, kept exactly (line ends of any kind).
    static StoredText FromBytes(QByteArray bytes);
    // The text of lines, each to end with CR LF in the file.
    static StoredText FromLines(const QStringList& lines);

    // The number of lines (a line end at the very end opens no further line).
    int LineCount() const { return int(starts_.size()); }
    // Line `i` (from 0) without its line end, decoded.
    QString Line(int i) const;
    // Every line, decoded.
    QStringList Lines() const;
    // Line `i`'s bytes without its line end; empty for a text that is not held as bytes.
    QByteArrayView LineBytes(int i) const;
    // What a file of this text holds: its bytes, characters the code page lacks written as "?";
    // `firstLineOutside` receives the number (from 1) of the first line holding one, or 0.
    QByteArray FileBytes(int* firstLineOutside = nullptr) const;
    // Whether the text is held as bytes (every character fits the code page).
    bool HeldAsBytes() const { return !wide_; }
    // The bytes and line index held, for the memory they take.
    qsizetype HeldBytes() const;

    bool operator==(const StoredText& other) const;

private:
    void IndexLines();

    QByteArray bytes_;            // the file's bytes, when every character fits
    std::vector<quint32> starts_; // where each line starts in bytes_ (one entry a line of lines_ when wide)
    QStringList lines_;           // the lines, when a character does not fit the code page
    bool wide_ = false;
};
