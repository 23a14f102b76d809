#pragma once

#include "workspace/core/ModuleTexts.h"
#include "workspace/core/ProjectFile.h"
#include "workspace/core/ProjectRecord.h"

#include <QString>
#include <QStringList>
#include <vector>

class QTreeWidgetItem;

// One open project: its record, and the nodes of its branch in the project tree, which belong
// to the tree; the record only points at them.
struct project : ProjectRecord {
    QTreeWidgetItem* mainNode = nullptr;     // section "Главный"
    QTreeWidgetItem* modulesNode = nullptr;  // section "Модули"
    QTreeWidgetItem* contentNode = nullptr;  // section "Контент"
    QTreeWidgetItem* rootNode = nullptr;     // the branch's top, showing the title
};

// A location found in a module's text.
struct room {
    QString name;
    int line = 0;                  // 0-based
};

using parray = std::vector<project>;
using rarray = std::vector<room>;
using sarray = QStringList;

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
    // The files of every open project and their texts: what the tree shows and every reader reads.
    ModuleTexts texts;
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
    // Removes every record with this number and its files; the others keep their order. Nodes
    // are untouched.
    void RemoveProjectRecord(int number);
    // Makes the project with this number current and its root the one bold node; a number
    // no project has makes the first project current, or with none open is simply kept.
    void SetCurrentProject(int number);
    // The current project's record, or none when no project is open.
    project* Current();
    // The current project's root or section node whose text equals the name, the last of
    // root, "Главный", "Модули", "Контент" that matches; none if none does.
    QTreeWidgetItem* FindSectionNode(const QString& name) const;
};
