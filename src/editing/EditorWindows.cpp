#include "editing/EditorWindows.h"

#include "editing/CompletionPopup.h"
#include "editing/Outline.h"
#include "editing/Unit2.h"
#include "platform/SynEdit.h"
#include "workspace/Frame.h"
#include "workspace/Workspace.h"

#include <QComboBox>

TForm2* FindEditor(IFrame& frame, const QString& name, int projectNumber, bool create, const QRect& place)
{
    for (QMdiSubWindow* window : frame.ChildWindows()) {
        auto* editor = qobject_cast<TForm2*>(window);
        if (editor && editor->Caption() == name && (projectNumber < 0 || editor->Tag == projectNumber)) {
            frame.ActivateChildWindow(editor);
            return editor;
        }
    }
    TForm2* editor = nullptr;
    if (create) {
        editor = new TForm2(frame);
        if (projectNumber >= 0)
            editor->Tag = projectNumber;
        CompletionPopup::Attach(frame.names(), editor->SynEdit1);
        frame.AddChildWindow(editor);
        // Titled once in the area: a child window works out its elided title again at every
        // step of its entry into the area, and the title is first read when it is shown.
        editor->setWindowTitle(name);
        if (place.isValid())
            editor->setGeometry(place);
        editor->show();
        frame.ActivateChildWindow(editor);
    }
    frame.UpdateCommands();
    return editor;
}

TForm2* OpenModule(IFrame& frame, const QString& name, const QRect& place)
{
    Workspace& ws = frame.workspace();
    const int text = ws.TextIndex(name, ws.currentProject);
    if (text < 0)
        return nullptr;
    TForm2* editor = FindEditor(frame, name, ws.currentProject, true, place);
    if (!editor)
        return nullptr;
    // An editor the author emptied on purpose stays empty: only a never-filled one is filled.
    const bool fill = !editor->SynEdit1->Filled();
    if (fill)
        editor->SynEdit1->SetLines(ws.texts[text].lines);
    editor->Tag = ws.currentProject;
    if (project* p = ws.Current())
        p->node = name;
    QComboBox* list = editor->RzImageComboBox1;
    const QString selected = list->currentIndex() >= 0 ? list->currentText() : QString();
    list->clear();
    // Just filled, the editor holds the module's lines: no need to read them back from it.
    BuildOutline(frame.names(), fill ? ws.texts[text].lines : editor->SynEdit1->GetLines(), nullptr, editor, selected);
    return editor;
}
