#include "editing/OutlineRefresh.h"

#include "editing/JumpBack.h"
#include "editing/core/NameLists.h"
#include "editing/core/OutlineScan.h"
#include "editing/OutlineTargets.h"
#include "platform/Pictures.h"
#include "platform/CodeEditor.h"
#include "workspace/Frame.h"
#include "workspace/Workspace.h"

#include <QComboBox>
#include <QTreeWidgetItem>

namespace {

// The module nodes of a project's branch in tree order: everything two levels below its root.
void ModuleNodes(QTreeWidgetItem* item, int depth, QList<QTreeWidgetItem*>& out)
{
    if (depth >= 2)
        out << item;
    for (int i = 0; i < item->childCount(); ++i)
        ModuleNodes(item->child(i), depth + 1, out);
}

QString SelectedCaption(const QComboBox& list)
{
    return list.currentIndex() >= 0 ? list.currentText() : QString();
}

} // namespace

void RefreshOutline(IFrame& frame, const OutlineWindow& window)
{
    Workspace& ws = frame.workspace();
    NameLists& names = frame.names();
    const NameLists::Rebuild once(names);
    names.Restore();

    QComboBox& list = window.functionList;
    const QString selected = SelectedCaption(list);
    list.clear();

    const int own = ws.TextIndex(window.caption, window.tag);
    ws.StoreText(window.caption, window.tag, window.editor.GetLines());

    // Only the current project's branch: a module of the same name in another project's
    // branch would otherwise scan the current project's module twice, and every entry would
    // stand twice in the function list and the completion lists.
    const project* current = ws.Current();
    QList<QTreeWidgetItem*> nodes;
    if (current && current->rootNode)
        ModuleNodes(current->rootNode, 0, nodes);
    const bool ofCurrent = window.tag == ws.currentProject;
    for (QTreeWidgetItem* node : nodes) {
        const QString name = node->text(0);
        const int text = ws.TextIndex(name, ws.currentProject);
        if (text < 0)
            continue;
        QComboBox* target = ofCurrent && name == window.caption ? &list : nullptr;
        ApplyOutline(&names, ws.texts[text].lines, nullptr, target, selected);
    }
    // A window of another project shows its own module's entries, whose names stay out of
    // the current project's lists.
    if (!ofCurrent && own >= 0)
        ApplyOutline(nullptr, ws.texts[own].lines, nullptr, &list, selected);
}

void JumpToEntry(IFrame& frame, const OutlineWindow& window)
{
    QComboBox& list = window.functionList;
    const int item = list.currentIndex();
    if (item < 0)
        return;
    Workspace& ws = frame.workspace();
    // The window's own module: its Tag names its project, which need not be the current one.
    const int text = ws.TextIndex(window.caption, window.tag);
    if (text < 0)
        return;
    const OutlineEntry::Kind kind =
        FunctionListPicture(list, item) == picRoom ? OutlineEntry::Location : OutlineEntry::Function;
    const int line = EntryLine(ws.texts[text].lines, list.itemText(item), kind);
    if (line < 0)
        return;

    NoteJumpFrom(frame);
    // What opening the module again does to a window that is open already: to the front, the
    // project's active module, the function list built anew with the entry still selected.
    frame.ActivateChildWindow(&window.window);
    if (window.tag == ws.currentProject) {
        if (project* p = ws.Current())
            p->node = window.caption;
        const QString selected = SelectedCaption(list);
        list.clear();
        ApplyOutline(&frame.names(), window.editor.GetLines(), nullptr, &list, selected);
    }
    CodeEditor& edit = window.editor;
    // Down to the end first, then back up: the line ends up near the top of the view.
    edit.SetCaretY(edit.LinesCount());
    edit.SetCaretY(line + 1);
    edit.setFocus();
}
