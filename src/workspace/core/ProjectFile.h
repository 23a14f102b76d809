#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class TXmlDElement;

// The project file: its lines written from a project's values, and read back from a loaded
// document. Names of files are relative to the project file's folder, with backslashes
// between subfolders wherever the file was written.

// The three kinds of file a project lists, with the flag each carries in the project file, and
// a file entry of a kind this program does not know (another flag, or none), kept as read.
enum class FileFlag { Main, Module, Media, Other };

// One file of a project: its kind and its name as the tree shows it; an entry of another kind
// keeps its flag's text as read (empty when it had no flag).
struct ProjectFileEntry {
    FileFlag flag = FileFlag::Main;
    QString name;
    QString otherFlag;
    bool operator==(const ProjectFileEntry&) const = default;
};

// What a project file holds: the XML declaration it began with (its bytes as read, empty when
// it had none), the project's values and its files in the order listed.
struct ProjectFileContent {
    QString title;
    QString author;
    QString created;
    std::vector<ProjectFileEntry> files;
    QByteArray declaration;
    bool operator==(const ProjectFileContent&) const = default;
};

// An entry of a project file that the project keeps without loading it (a module whose file
// cannot be read, an entry of a kind not known), so that a save writes it back: `place` counts
// the entries of its kind the project file listed before it, and for an entry of another kind
// every entry listed before it.
struct KeptEntry {
    ProjectFileEntry entry;
    int place = 0;
    bool operator==(const KeptEntry&) const = default;
};

// The names of one kind as a save lists them: `names` (the project's own, in order) with the
// kept entries of that kind put back at their places, in the order of their places; one whose
// place lies beyond the names goes last, and one whose name is listed already is left out.
QStringList WithKeptNames(QStringList names, FileFlag flag, const std::vector<KeptEntry>& kept);

// The entries as a save lists them: `files` (every known kind, kind by kind) with the kept
// entries of other kinds put back at their places among all entries, in the order of their
// places; one whose place lies beyond the entries goes last.
std::vector<ProjectFileEntry> WithKeptOthers(std::vector<ProjectFileEntry> files, const std::vector<KeptEntry>& kept);

// The XML declaration at the start of a project file's bytes (`<?xml ... ?>`, after a byte order
// mark should one stand there), or empty when they start otherwise.
QByteArray XmlDeclaration(QByteArrayView bytes);

// The flag's text: "main", "module" or "media"; an entry's own for another kind.
QString FlagText(const ProjectFileEntry& entry);

// The project file's bytes: the declaration it was read with on a line of its own, the project line, one line per file in the order given, the end
// line; every value escaped (a name of only blanks with a line end, which loading would drop, in a
// CDATA section instead), Windows-1251, every line ending with CR LF.
QByteArray ProjectFileBytes(const ProjectFileContent& content);

// Reads the project's values and files from a document element of any name: missing values
// read as empty; children that are not "file" elements are passed over, and a "file" element
// of another flag is an entry of FileFlag::Other; names are the elements' texts with their references decoded.
ProjectFileContent ReadProjectElement(const TXmlDElement& root);

// Why a name cannot stand for a file inside its project's folder (empty, absolute, a drive,
// ".." leading out of the folder, or naming a folder), or empty when it can.
QString NameProblem(const QString& name);

// The place of a project's file on this system: the folder (ending with a separator)
// followed by the name, whose backslashes separate folders here as they do on Windows.
QString FileSystemPath(const QString& folder, const QString& name);

// A main file's or module's bytes: every line in Windows-1251 followed by CR LF. A character
// the code page lacks is written as "?"; `firstLineOutside` receives the number (from 1) of the
// first line holding one, or 0.
QByteArray TextFileBytes(const QStringList& lines, int* firstLineOutside = nullptr);

// The lines of a main file's or module's bytes, read as Windows-1251; lines end with CR LF, LF
// or CR, and a line end at the very end opens no further line.
QStringList TextFileLines(QByteArrayView bytes);

// The largest main file or module read; a larger one is refused before it is read.
inline constexpr qint64 kMaxModuleBytes = 64 * 1024 * 1024;

// The lines of the main file or module at `path` (TextFileLines), or none with the reason it
// cannot be read. A file that is no regular file (a named pipe, a device: refused without
// waiting for it) or is larger than kMaxModuleBytes is refused: then `refused` is set and the
// reason says which.
std::optional<QStringList> ReadTextFile(const QString& path, QString* error, bool* refused = nullptr);
// The same file's bytes as they are, refused for the same reasons.
std::optional<QByteArray> ReadTextFileBytes(const QString& path, QString* error, bool* refused = nullptr);

// Whether Windows-1251 holds every character of the text.
bool FitsAnsi(const QString& text);
