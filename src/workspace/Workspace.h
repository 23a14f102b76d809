#pragma once

#include "workspace/core/ProjectFile.h"

#include <QString>
#include <QStringList>
#include <vector>

class QTreeWidgetItem;

// One open project. Its nodes belong to the project tree; the record only points at them.
struct project {
    bool modified = false;         // changes its project file does not hold yet
    int number = 0;                // unique among the open projects; tags texts and windows
    QTreeWidgetItem* mainNode = nullptr;     // section "Главный"
    QTreeWidgetItem* modulesNode = nullptr;  // section "Модули"
    QTreeWidgetItem* contentNode = nullptr;  // section "Контент"
    QTreeWidgetItem* rootNode = nullptr;     // the branch's top, showing the title
    QString dir;                   // the project folder, always ending with a separator
    QString node;                  // module last opened or activated in an editor; empty for none
    QString filename;              // the project file; empty until first saved
    QString title;
    QString author;
    QString created;
    // Entries of the project file that were not loaded (modules that could not be read): every
    // save writes them back.
    std::vector<KeptEntry> keptEntries;
    // The XML declaration the project file was read with, written back as it was.
    QByteArray declaration;
};

// The text of one main file or module, held in memory while its project is open.
struct memtext {
    QStringList lines;
    QString name;                  // relative to the project folder, as the tree shows it
    int projectNumber = 0;
    // The file of this name in the project folder was read into this text or written from it:
    // a save may replace it. A file the project never had is not replaced without a question.
    bool ownsFile = false;
    // Taken from an editor since its project was last opened or saved: the file may not hold
    // it yet, so a crash must not lose it.
    bool unsaved = false;
};

// A location found in a module's text.
struct room {
    QString name;
    int line = 0;                  // 0-based
};

using parray = std::vector<project>;
using marray = std::vector<memtext>;
using rarray = std::vector<room>;
using sarray = QStringList;

// The name a removed module's text carries: a character no tree node's text has.
inline const QString kRemovedModuleMark = QString(QChar(3));

// The section captions of a project's branch.
inline const QString kMainSection = QStringLiteral("Главный");
inline const QString kModulesSection = QStringLiteral("Модули");
inline const QString kContentSection = QStringLiteral("Контент");

// Tree pictures.
enum TreePictureIndex { picFunction = 0, picRoom = 1, picSection = 2, picFile = 3, picProject = 4 };

// The projects open at once, the texts of their files, and the current project. Records are
// only appended; every lookup returns the first match, and callers look an index up afresh
// for each use, since records may come and go between calls.
class Workspace {
public:
    marray texts;
    parray projects;
    int currentProject = 0;
    QString interpreter;

    // Whether an open project has this number.
    bool ProjectExists(int number) const;
    // 1 + the greatest number in use (0 counting as the least): 1 when none is open.
    int NextProjectNumber() const;
    // Index in projects of the first project with this number, or -1.
    int ProjectIndex(int number) const;
    // Index of the first project whose title equals the text exactly, or -1.
    int ProjectIndexByTitle(const QString& title) const;
    // Appends an empty record and returns its index.
    int AddProjectRecord();
    // Removes every record with this number; the others keep their order. Nodes are untouched.
    void RemoveProjectRecord(int number);
    // Makes the project with this number current and its root the one bold node; a number
    // no project has makes the first project current, or with none open is simply kept.
    void SetCurrentProject(int number);
    // The current project's record, or none when no project is open.
    project* Current();
    // The current project's root or section node whose text equals the name, the last of
    // root, "Главный", "Модули", "Контент" that matches; none if none does.
    QTreeWidgetItem* FindSectionNode(const QString& name) const;
    // Index in texts of the first text with this name and, when projectNumber >= 0, of that
    // project; -1 if none.
    int TextIndex(const QString& name, int projectNumber) const;
    // Takes an editor's lines as the text of its module (the one way an editor's text goes back
    // to the workspace). False when the project has no text of that name, as for a removed module.
    bool StoreText(const QString& name, int projectNumber, QStringList lines);
};
