#pragma once

#include "workspace/Workspace.h"

class IFrame;
class QAction;
class QTreeWidgetItem;

// The items of a project (modules and content files) and the project tree's events. Every
// command acts on the project whose branch holds the node it was given; the commands of the
// menus act on the current project.

// What a node of the project tree is.
enum class NodeKind { None, Root, MainSection, ModulesSection, ContentSection, MainFile, Module, Content };

// Where a node stands: the index in projects of the project whose branch holds it (-1 for
// none) and what it is there.
struct NodePlace {
    int project = -1;
    NodeKind kind = NodeKind::None;
};

// The place of a node; none for no node and for a node of no open project's branch.
NodePlace PlaceOf(const Workspace& ws, const QTreeWidgetItem* node);

// The popup's items that a right click on a node of this kind shows.
struct PopupItems {
    bool addContent = false;   // "Добавить" (content)
    bool createModule = false; // "Создать"
    bool addModule = false;    // "Добавить" (module)
    bool close = false;        // "Закрыть"
    bool remove = false;       // "Удалить"
    bool operator==(const PopupItems&) const = default;
};
PopupItems PopupItemsFor(NodeKind kind);

// The popup's actions whose visibility PreparePopup sets.
struct PopupActions {
    QAction* addContent;
    QAction* createModule;
    QAction* addModule;
    QAction* close;
    QAction* remove;
};

// Why a name cannot be given to a new or added file of a project, or empty when it can: it
// must stay inside the project's folder and Windows-1251 must hold it.
QString ItemNameProblem(const QString& name);

// A new module's name: ".pua" added when the file's own name (after the last separator) has no
// extension.
QString WithModuleExtension(const QString& name);

// Adding, creating and removing items mark the project changed: its file does not tell of them yet.

// "Модуль" → "Создать": asks for a name, adds ".pua" when it has no extension, adds an empty
// module under it and opens it in an editor; the file is written at the next save. A name that
// does not fit is refused with its reason.
void CreateModule(IFrame& frame);
// "Модуль" → "Добавить": copies a chosen file (the dialog showing modules first) into the
// project's folder, keeping its date, and adds it as a module with its text and its names in
// the completion lists.
void AddModuleFile(IFrame& frame);
// "Контент" → "Добавить": copies a chosen file (the dialog showing all files) into the project's
// folder as a content file.
void AddContentFile(IFrame& frame);
// "Удалить", and Delete in the tree: takes the selected module or content node out of its
// project; a module's text is emptied and marked removed. The files on disk stay.
void RemoveSelectedItem(IFrame& frame);
// A key released in the tree: Delete removes the selected item.
void TreeKeyUp(IFrame& frame, int key);
// A click on a file node makes its project current.
void TreeClick(IFrame& frame);
// A double click on a main file or module makes its project current and opens its editor,
// unless it is the module the project's editors showed last.
void TreeDblClick(IFrame& frame);
// A right click: the node's project becomes current, the popup shows the node's items, and
// the node becomes the selected one.
void PreparePopup(IFrame& frame, QTreeWidgetItem* node, const PopupActions& actions);
