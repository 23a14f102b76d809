#pragma once

// The state file last.xml: the working state between runs, as records, its lines and their
// reading back. Widget-free: the frame's side (StateRestore.h) fills the records from the
// workspace and the windows and applies what was read.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <string_view>
#include <variant>
#include <vector>

class TXmlDDocument;

// Every number of the file is optional once read: a value that is missing (where it has no
// default) or not a number is empty, and the restore stops where it needs it.

// One branch node of a project (its root, then "Главный", "Модули", "Контент").
struct SavedItem {
    QString name;
    std::optional<bool> expanded;
    bool operator==(const SavedItem&) const = default;
};

// One open project.
struct SavedProject {
    std::optional<int> number;
    QString dir;
    QString node;
    QString filename;
    std::vector<SavedItem> items;
    bool operator==(const SavedProject&) const = default;
};

// One child window with its place, size, state and caret.
// The class names a saved window carries in the state file, as the file has always stored them.
inline const QString kEditorWindowClass = QStringLiteral("TForm2");
inline const QString kStructureWindowClass = QStringLiteral("TForm4");

struct SavedWindow {
    QString className;            // kEditorWindowClass or kStructureWindowClass
    std::optional<int> state;     // 0 normal, 1 minimised, 2 maximised
    QString caption;
    std::optional<int> tag = 0;   // its project's number
    std::optional<int> editorX = 0, editorY = 0;
    std::optional<int> width = 256, height = 256, top = 0, left = 0;
    std::optional<bool> active = true;
    bool operator==(const SavedWindow&) const = default;
};

// The frame: the interpreter setting, the active child window, the tree width and geometry.
struct SavedFrame {
    QString interpreter;
    // Whether the line names an active child window (the long form of the line).
    bool hasActive = false;
    QString awc;                  // its caption
    std::optional<int> awt = 0;   // its project's number
    QString awcl;                 // its class
    std::optional<int> awws;      // its window state
    std::optional<int> leftside = 0;
    std::optional<int> width = 256, height = 256, top = 0, left = 0;
    std::optional<int> state = 0;
    bool operator==(const SavedFrame&) const = default;
};

// A window or frame line, in the order the file holds them.
using SavedPlacement = std::variant<SavedWindow, SavedFrame>;

// The whole file.
struct SavedState {
    std::vector<SavedProject> projects;
    std::vector<SavedPlacement> placements;
    bool operator==(const SavedState&) const = default;
};

// Window states as the file writes them.
enum SavedWindowState { wsNormal = 0, wsMinimized = 1, wsMaximized = 2 };

// With `encode` every double quote becomes the three characters "%20"; without, every "%20"
// becomes a double quote. Used for the interpreter setting, captions and the active caption.
QString EncodeQuotes(const QString& text, bool encode);

// The lines of the file, without line ends: "<state>", each project with its four items, the
// windows, the frame's line (long with an active child window, short without) and "</state>".
// Values are quote-encoded where that applies and then XML-escaped.
QStringList StateLines(const SavedState& state);

// The file's bytes: the lines in Windows-1251 (a character the code page lacks as '?'), each
// ending with CR LF.
QByteArray StateBytes(const SavedState& state);

// The largest state file read; a larger one is refused before it is loaded.
inline constexpr qint64 kMaxStateFileBytes = 4 * 1024 * 1024;
// At most so many projects and windows are taken from a file, however many it lists.
inline constexpr int kMaxSavedProjects = 64;
inline constexpr int kMaxSavedWindows = 256;

// Reads a loaded state document: the children of its root element named "project" (their
// child elements are the items), "window" and "mainwindow", in document order; other elements
// are passed over, and so is everything beyond the limits above. The root's name is not tested.
// An empty document (no element) is an error.
SavedState ReadStateDocument(const TXmlDDocument& document);

// Loads and reads the state file's bytes; XML errors (with their line) and an empty document
// raise Exception.
SavedState ReadStateBytes(std::string_view bytes);

// Loads and reads the state file at `path`: Exception when it cannot be opened, is larger than
// kMaxStateFileBytes or is no state document.
SavedState ReadStateFile(const QString& path);

// A number as the file writes it, or empty when the text is not one.
std::optional<int> StateNumber(const QString& text);
// A Boolean as the file may hold it: a number (other than 0 is true), or "True" / "False" in any
// letter case; empty for anything else.
std::optional<bool> StateBoolean(const QString& text);
