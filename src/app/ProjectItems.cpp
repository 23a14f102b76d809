#include "app/ProjectItems.h"

#include "editing/ModuleEditors.h"
#include "editing/ModuleEntry.h"
#include "platform/core/FileWrite.h"
#include "platform/Prompter.h"
#include "platform/TreeView.h"
#include "workspace/core/CaseMatch.h"
#include "editing/Frame.h"
#include "workspace/ProjectEntry.h"
#include "workspace/core/ProjectFile.h"
#include "workspace/core/ProjectFolder.h"
#include "app/ProjectFiles.h"
#include "platform/core/MessageText.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <optional>

namespace {

// Null when nothing is selected, which PlaceOf accepts; with several nodes selected only the first
// counts.
QTreeWidgetItem* SelectedNode(TreeView& tree)
{
    const QList<QTreeWidgetItem*> selected = tree.selectedItems();
    return selected.isEmpty() ? nullptr : selected.front();
}

// The root and the three section nodes are no files, so a click on them neither switches project
// nor opens anything.
bool IsFile(NodeKind kind)
{
    return kind == NodeKind::MainFile || kind == NodeKind::Module || kind == NodeKind::Content;
}

// Makes the project at this index current; leaving another project forgets its last module.
void SwitchTo(Workspace& ws, int index)
{
    const int number = ws.projects[std::size_t(index)].number;
    // Returning early keeps the project's remembered module, which TreeDblClick compares with the
    // name it is given.
    if (number == ws.currentProject)
        return;
    // Must run before SetCurrentProject, while Current() still gives the project being left. With
    // its node cleared, a double click on the same module after coming back opens it again.
    if (project* previous = ws.Current())
        previous->node.clear();
    ws.SetCurrentProject(number);
}

// The name inside the project folder of a file that lies below it (its links resolved), with
// backslashes between subfolders as project files name them; empty for a file outside it.
QString NameInsideFolder(const QString& folder, const QString& file)
{
    const QString realFolder = QFileInfo(folder).canonicalFilePath();
    const QString realFile = QFileInfo(file).canonicalFilePath();
    if (realFolder.isEmpty() || realFile.isEmpty() || !realFile.startsWith(realFolder + u'/'))
        return {};
    QString name = QDir(realFolder).relativeFilePath(realFile);
    name.replace(u'/', u'\\');
    return name;
}

// Asks for a file to add, the dialog showing the files of `filter` first, and copies it into
// the current project's folder: its name there, or nothing when the user cancelled or the copy
// failed (the user has been told why). A file already below the folder is not copied: the
// project names it where it lies.
std::optional<QString> ChooseAndCopy(IFrame& frame, OpenFilter filter, QString* source)
{
    const project* p = frame.workspace().Current();
    if (!p)
        return std::nullopt;
    int chosenFilter = int(filter);
    std::optional<QString> chosen = frame.prompter().OpenFile(frame.FrameWidget(), kOpenFilter, chosenFilter, p->dir);
    if (!chosen)
        return std::nullopt;
    // The game finds it by this path; a copy at the root would be a second file under another.
    if (const QString inside = NameInsideFolder(p->dir, *chosen); !inside.isEmpty()) {
        *source = *chosen;
        return inside;
    }
    const QString name = QFileInfo(*chosen).fileName();
    QString problem = ItemNameProblem(name);
    // Inside a project a backslash separates folders, so a name holding one is no bare name.
    if (problem.isEmpty() && name.contains(u'\\'))
        problem = QStringLiteral("в имени есть обратная косая черта");
    // A file already in the folder under another letter case is that file: the project takes
    // its name as it is on disk, and no second file appears beside it.
    const DiskMatch match = MatchOnDisk(p->dir, name);
    if (problem.isEmpty() && match.ambiguous())
        problem = AmbiguityReason(match);
    const QString target = match.path;
    const QString added = match.folded && match.found ? match.diskName : name;
    // Nothing is written through a link that leads out of the project's folder.
    if (problem.isEmpty())
        problem = ProjectFolderCheck(p->dir).Problem(target);
    // A file in the way may be someone's work, another module of this project among them.
    if (problem.isEmpty() && QFileInfo(target).isFile()
        && QFileInfo(target).canonicalFilePath() != QFileInfo(*chosen).canonicalFilePath()) {
        const QString question = QStringLiteral("В папке проекта уже есть файл %1. Заменить его?").arg(Quoted(added));
        if (frame.prompter().Confirm(frame.FrameWidget(), question) != Answer::Yes)
            return std::nullopt;
    }
    QString reason;
    if (problem.isEmpty() && !CopyFileKeepDate(*chosen, target, &reason))
        problem = QStringLiteral("не удалось скопировать его в папку проекта: ") + reason;
    if (!problem.isEmpty()) {
        frame.prompter().Warn(frame.FrameWidget(),
                              QStringLiteral("Файл %1 не добавлен: %2.").arg(Quoted(*chosen), problem));
        return std::nullopt;
    }
    *source = *chosen;
    return added;
}

} // namespace

// Climbs to the root to count the depth, then finds the project owning that root. A module sits at
// depth 2 and its parent is modulesNode, giving Module; modulesNode itself is at depth 1 and gives
// ModulesSection. A null node or an unknown root gives the default place.
NodePlace PlaceOf(const Workspace& ws, const QTreeWidgetItem* node)
{
    if (!node)
        return {};
    int depth = 0;
    const QTreeWidgetItem* root = node;
    while (root->parent()) {
        root = root->parent();
        ++depth;
    }
    for (std::size_t i = 0; i < ws.projects.size(); ++i) {
        const project& p = ws.projects[i];
        if (p.rootNode != root)
            continue;
        const QTreeWidgetItem* section = depth == 0 ? nullptr : depth == 1 ? node : node->parent();
        NodeKind kind = NodeKind::None;
        if (depth == 0)
            kind = NodeKind::Root;
        else if (section == p.mainNode)
            kind = depth == 1 ? NodeKind::MainSection : NodeKind::MainFile;
        else if (section == p.modulesNode)
            kind = depth == 1 ? NodeKind::ModulesSection : NodeKind::Module;
        else if (section == p.contentNode)
            kind = depth == 1 ? NodeKind::ContentSection : NodeKind::Content;
        // Nothing below a file is an item, yet the project's index is still returned.
        if (depth > 2)
            kind = NodeKind::None;
        return {int(i), kind};
    }
    return {};
}

// The main section and main file offer no command here, in line with RemoveSelectedItem, which
// leaves them alone.
PopupItems PopupItemsFor(NodeKind kind)
{
    switch (kind) {
    case NodeKind::ModulesSection:
        return {.createModule = true, .addModule = true};
    case NodeKind::Module:
        return {.createModule = true, .addModule = true, .remove = true};
    case NodeKind::ContentSection:
        return {.addContent = true};
    case NodeKind::Content:
        return {.addContent = true, .remove = true};
    case NodeKind::Root:
        return {.close = true};
    case NodeKind::MainSection:
    case NodeKind::MainFile:
    case NodeKind::None:
        break;
    }
    return {};
}

QString WithModuleExtension(const QString& name)
{
    // Only the file's own name counts: a dot in a folder's name is no extension.
    const qsizetype separator = std::max(name.lastIndexOf(u'\\'), name.lastIndexOf(u'/'));
    // "lib.v2\core" has its separator at 6, so the search for a dot starts at 7, finds none and
    // the result is "lib.v2\core.pua"; "core.txt" stays as it is. An empty name or one ending in a
    // separator is returned unchanged for the name check to judge.
    if (name.isEmpty() || separator == name.size() - 1 || name.indexOf(u'.', separator + 1) >= 0)
        return name;
    return name + QStringLiteral(".pua");
}

// An empty result means the name can be used. A save merely asks about characters outside
// Windows-1251, but a new item with such a name is refused at once.
QString ItemNameProblem(const QString& name)
{
    if (QString problem = NameProblem(name); !problem.isEmpty())
        return problem;
    if (!FitsAnsi(name))
        return QStringLiteral("в имени есть знаки, которых нет в кодировке Windows-1251");
    return QString();
}

void CreateModule(IFrame& frame)
{
    Workspace& ws = frame.workspace();
    if (!ws.Current())
        return;
    std::optional<QString> name = frame.prompter().QueryText(
        frame.FrameWidget(), QStringLiteral("Название модуля"), QStringLiteral("Введите название модуля"), QString());
    if (!name)
        return;
    *name = WithModuleExtension(*name);
    if (const QString problem = ItemNameProblem(*name); !problem.isEmpty()) {
        frame.prompter().Warn(frame.FrameWidget(),
                              QStringLiteral("Модуль %1 не создан: %2.").arg(Quoted(*name), problem));
        return;
    }
    project* p = ws.Current();
    AddModuleText(frame, *p, FileFlag::Module, *name, {}, false);
    p->modulesNode->setExpanded(true);
    p->modified = true;
    OpenModule(frame, p->number, *name);
}

void AddModuleFile(IFrame& frame)
{
    QString source;
    const std::optional<QString> name = ChooseAndCopy(frame, OpenFilter::Module, &source);
    if (!name)
        return;
    QString reason;
    std::optional<QByteArray> bytes = ReadTextFileBytes(source, &reason);
    if (!bytes) {
        frame.prompter().Warn(frame.FrameWidget(), QStringLiteral("Файл %1 не добавлен: %2.").arg(Quoted(source), reason));
        return;
    }
    Workspace& ws = frame.workspace();
    project* p = ws.Current();
    // The copy holds the text: a save may replace it.
    AddModuleText(frame, *p, FileFlag::Module, *name, StoredText::FromBytes(std::move(*bytes)), true);
    p->modulesNode->setExpanded(true);
    p->modified = true;
}

void AddContentFile(IFrame& frame)
{
    QString source;
    const std::optional<QString> name = ChooseAndCopy(frame, OpenFilter::AllFiles, &source);
    if (!name)
        return;
    project* p = frame.workspace().Current();
    frame.workspace().texts.AddContent(p->number, *name);
    p->contentNode->setExpanded(true);
    p->modified = true;
}

void RemoveSelectedItem(IFrame& frame)
{
    Workspace& ws = frame.workspace();
    QTreeWidgetItem* node = SelectedNode(frame.projectTree());
    const NodePlace place = PlaceOf(ws, node);
    if (place.kind != NodeKind::Module && place.kind != NodeKind::Content)
        return;
    // An open editor of a removed module keeps its text, which no file takes any more.
    ws.texts.RemoveFile(ws.projects[std::size_t(place.project)].number,
                        place.kind == NodeKind::Module ? FileFlag::Module : FileFlag::Media, node->text(0));
    // The project file still lists the item: unmarked, the removal would be lost at the close
    // without a question.
    ws.projects[std::size_t(place.project)].modified = true;
}

void TreeKeyUp(IFrame& frame, int key)
{
    if (key == Qt::Key_Delete)
        RemoveSelectedItem(frame);
}

void TreeClick(IFrame& frame)
{
    Workspace& ws = frame.workspace();
    const NodePlace place = PlaceOf(ws, SelectedNode(frame.projectTree()));
    if (IsFile(place.kind))
        SwitchTo(ws, place.project);
}

void TreeDblClick(IFrame& frame)
{
    Workspace& ws = frame.workspace();
    const QTreeWidgetItem* node = SelectedNode(frame.projectTree());
    const NodePlace place = PlaceOf(ws, node);
    if (!IsFile(place.kind))
        return;
    SwitchTo(ws, place.project);
    if (place.kind == NodeKind::Content)
        return;
    const QString name = node->text(0);
    if (ws.Current()->node != name)
        OpenModule(frame, ws.Current()->number, name);
}

void PreparePopup(IFrame& frame, QTreeWidgetItem* node, const PopupActions& actions)
{
    Workspace& ws = frame.workspace();
    const NodePlace place = PlaceOf(ws, node);
    // Any node of a project counts here, its root and sections too, whereas TreeClick switches
    // only for files. The popup's commands that act on the current project thus act on the one
    // under the pointer.
    if (place.project >= 0)
        SwitchTo(ws, place.project);
    const PopupItems items = PopupItemsFor(place.kind);
    actions.addContent->setVisible(items.addContent);
    actions.createModule->setVisible(items.createModule);
    actions.addModule->setVisible(items.addModule);
    actions.close->setVisible(items.close);
    actions.remove->setVisible(items.remove);
    // RemoveSelectedItem takes its node from the tree's selection, so the node the popup belongs
    // to has to become the selected one.
    if (node)
        frame.projectTree().setCurrentItem(node);
}
