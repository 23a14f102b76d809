#include "editing/OutlineRefresh.h"

#include "editing/JumpBack.h"
#include "editing/core/ModuleOutline.h"
#include "editing/core/ProjectOutlines.h"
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

bool UpdateOutline(ModuleOutline& outline, CodeEditor& editor)
{
    const EditedLines edited = editor.TakeEditedLines();
    if (!outline.Built() || edited.whole)
        return outline.Reset(OutlineEntries(editor.GetLines()));
    if (edited.Empty())
        return false;
    return outline.Splice(edited.first, edited.last - edited.added, edited.last,
                          [&editor](int line) { return editor.Line(line); });
}

void RefreshOutline(IFrame& frame, const OutlineWindow& window)
{
    Workspace& ws = frame.workspace();
    QComboBox& list = window.functionList;
    const bool known = ws.texts.HasText(window.tag, window.caption);
    if (UpdateOutline(window.outline, window.editor) || (!known && list.count() > 0)) {
        const QString selected = SelectedCaption(list);
        list.clear();
        if (known)
            AppendToFunctionList(list, window.outline.Entries(), selected);
    }
    // A window of another project shows its own module's entries, whose names stay out of
    // the current project's lists.
    if (window.tag == ws.currentProject)
        frame.outlines().Apply(frame.names(), ws.texts, ws.currentProject, window.caption,
                               known ? &window.outline : nullptr);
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
    const QString caption = list.itemText(item);
    // The entry's line as the text stands now, whatever was typed since the last Enter.
    RefreshOutline(frame, window);
    const int line = window.outline.LineOf(caption, kind);
    if (line < 0)
        return;

    NoteJumpFrom(frame);
    // What opening the module again does to a window that is open already: to the front, the
    // project's active module.
    frame.ActivateChildWindow(&window.window);
    if (window.tag == ws.currentProject)
        if (project* p = ws.Current())
            p->node = window.caption;
    CodeEditor& edit = window.editor;
    // Down to the end first, then back up: the line ends up near the top of the view.
    edit.SetCaretY(edit.LinesCount());
    edit.SetCaretY(line + 1);
    edit.setFocus();
}
