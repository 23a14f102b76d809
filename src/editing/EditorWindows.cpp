#include "editing/EditorWindows.h"

#include "editing/Unit2.h"
#include "platform/SynEdit.h"
#include "workspace/Unit1.h"

#include <QComboBox>
#include <QMdiArea>

TForm2* FindEditor(TForm1& frame, const QString& name, int projectNumber, bool create)
{
    for (QMdiSubWindow* window : frame.MDIClient->subWindowList()) {
        auto* editor = qobject_cast<TForm2*>(window);
        if (editor && editor->Caption() == name && (projectNumber < 0 || editor->Tag == projectNumber)) {
            frame.MDIClient->setActiveSubWindow(editor);
            return editor;
        }
    }
    TForm2* editor = nullptr;
    if (create) {
        editor = new TForm2(frame);
        editor->setWindowTitle(name);
        if (projectNumber >= 0)
            editor->Tag = projectNumber;
        frame.AddChildWindow(editor);
        editor->show();
        frame.MDIClient->setActiveSubWindow(editor);
    }
    frame.UpdateCommands();
    return editor;
}

void OpenModule(TForm1& frame, const QString& name)
{
    Workspace& ws = frame.workspace();
    const int text = ws.TextIndex(name, ws.currentProject);
    if (text < 0)
        return;
    TForm2* editor = FindEditor(frame, name, ws.currentProject, true);
    if (!editor)
        return;
    if (editor->SynEdit1->LinesCount() == 0)
        editor->SynEdit1->SetLines(ws.texts[text].lines);
    editor->Tag = ws.currentProject;
    if (project* p = ws.Current())
        p->node = name;
    // The outline scan refills the list here and selects the entry that was selected before.
    editor->RzImageComboBox1->clear();
}
