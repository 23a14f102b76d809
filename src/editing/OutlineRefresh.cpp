#include "editing/OutlineRefresh.h"

#include "editing/JumpBack.h"
#include "editing/core/NameLists.h"
#include "editing/core/OutlineScan.h"
#include "editing/OutlineTargets.h"
#include "platform/Pictures.h"
#include "platform/CodeEditor.h"
#include "editing/Frame.h"
#include "workspace/Workspace.h"

#include <QComboBox>

namespace {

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

    // The window's own text as it stands; the others as the store has them now.
    const QStringList own = window.editor.GetLines();
    const bool ofCurrent = window.tag == ws.currentProject;
    // Only the current project's modules: a module of the same name in another project would
    // otherwise scan the current project's module twice, and every entry would stand twice in
    // the function list and the completion lists.
    for (const TextName& text : ws.texts.Texts(ws.currentProject)) {
        const bool isOwn = ofCurrent && text.name == window.caption;
        QComboBox* target = isOwn ? &list : nullptr;
        ApplyOutline(&names, isOwn ? own : ws.texts.Lines(ws.currentProject, text.name), nullptr, target, selected);
    }
    // A window of another project shows its own module's entries, whose names stay out of
    // the current project's lists.
    if (!ofCurrent && ws.texts.HasText(window.tag, window.caption))
        ApplyOutline(nullptr, own, nullptr, &list, selected);
}

void JumpToEntry(IFrame& frame, const OutlineWindow& window)
{
    QComboBox& list = window.functionList;
    const int item = list.currentIndex();
    if (item < 0)
        return;
    Workspace& ws = frame.workspace();
    // The window's own module: its Tag names its project, which need not be the current one.
    if (!ws.texts.HasText(window.tag, window.caption))
        return;
    const OutlineEntry::Kind kind =
        FunctionListPicture(list, item) == picRoom ? OutlineEntry::Location : OutlineEntry::Function;
    const int line = EntryLine(window.editor.GetLines(), list.itemText(item), kind);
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
