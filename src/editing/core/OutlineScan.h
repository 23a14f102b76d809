#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>
#include <vector>

class StoredText;

// The declarations of a module's text: locations (a line whose first non-blank character is
// ":") and functions (a line whose first token is "function"), found line by line.

// What a scan tells, line by line in text order.
class OutlineSink {
public:
    virtual ~OutlineSink() = default;
    // A location: the trimmed line after its ":", inner and leading blanks kept.
    virtual void Location(const QString& name, int line) = 0;
    // A function: its signature and the token after "function".
    virtual void Function(const QString& signature, const QString& name, int line) = 0;
    // A non-blank line that is no location was read, a function or not (a sorted tree sorts
    // here). Not told for a line that cannot be read.
    virtual void OtherLine() {}
};

// One entry of a module's outline.
struct OutlineEntry {
    enum Kind { Location, Function };
    Kind kind = Location;
    QString caption; // the location's name, or the function's signature
    QString name;    // what the completion lists and the keywords get
    int line = 0;    // 0-based

    bool operator==(const OutlineEntry&) const = default;
};

// A function declaration read from one line.
struct FunctionDecl {
    QString signature; // the tokens after "function" up to and including the first ")", joined
    QString name;      // the token after "function"
};

// The line without the characters of codes 0 to 32 at both ends.
QStringView TrimCodes(QStringView line);

// The declaration on a line whose first token is exactly "function" followed by another
// token; none otherwise. The line is read only as far as the signature goes, so text after
// the first ")" is never looked at; a line that cannot be read up to there declares nothing.
std::optional<FunctionDecl> FunctionOnLine(QStringView line);

// The other forms Lua declares a function with, which the outline does not list but a reader
// of the game's code must: "local function f(…)", "f = function(…)", "local f = function(…)",
// "t.m = function(…)"; the signature is the name joined to the parameters ("f(a)", "t.m(a)"),
// the name its first token ("f", "t"), as FunctionOnLine gives them.
std::optional<FunctionDecl> OtherFunctionForm(QStringView line);

// Reports the locations and functions of the lines in order. Each line is read only as far as
// its first tokens decide it, so a call such as p("it's") further on stops nothing; a line
// that cannot be read even that far (an apostrophe left open before the decision) is skipped
// and the scan goes on.
void ScanOutline(const QStringList& lines, OutlineSink& sink);
// The same scan over a stored text's bytes: a line is decoded only when its first byte past the
// blanks may open a declaration, so the other lines cost no string.
void ScanOutline(const StoredText& text, OutlineSink& sink);
// The same scan over lines `first` to `last` of a text read a line at a time; the lines
// reported are the text's own numbers.
void ScanOutline(int first, int last, const std::function<QString(int)>& lineAt, OutlineSink& sink);

// The entries of the lines, in order.
std::vector<OutlineEntry> OutlineEntries(const QStringList& lines);
std::vector<OutlineEntry> OutlineEntries(const StoredText& text);
// The entries of lines `first` to `last` of a text read a line at a time.
std::vector<OutlineEntry> OutlineEntries(int first, int last, const std::function<QString(int)>& lineAt);

// The 0-based index of the first line declaring the entry: a location whose name equals the
// caption, or a function whose signature equals it, exactly; -1 when no line does.
int EntryLine(const QStringList& lines, const QString& caption, OutlineEntry::Kind kind);
