#include "editing/ModuleEditors.h"

#include "editing/CompletionPopup.h"
#include "editing/FoldKeeper.h"
#include "editing/LuaEditing.h"
#include "editing/core/VariableCompletion.h"
#include "editing/Outline.h"
#include "editing/EditorWindow.h"
#include "platform/CodeEditor.h"
#include "workspace/Frame.h"
#include "workspace/Workspace.h"

#include <QComboBox>

EditorWindow* FindEditor(IFrame& frame, const QString& name, int projectNumber, bool create, const QRect& place)
{
    for (QMdiSubWindow* window : frame.ChildWindows()) {
        auto* editor = qobject_cast<EditorWindow*>(window);
        if (editor && editor->Caption() == name && (projectNumber < 0 || editor->Tag == projectNumber)) {
            frame.ActivateChildWindow(editor);
            return editor;
        }
    }
    EditorWindow* editor = nullptr;
    if (create) {
        editor = new EditorWindow(frame);
        if (projectNumber >= 0)
            editor->Tag = projectNumber;
        // The variables of the window's own project, its unsaved text included.
        CompletionPopup::Attach(frame.names(), editor->editor, [&frame, editor] {
            std::vector<ModuleSource> modules;
            for (const memtext& text : frame.workspace().texts)
                if (text.projectNumber == editor->Tag && text.name != kRemovedModuleMark)
                    modules.push_back({text.name, text.name == editor->Caption() ? editor->editor->GetLines() : text.lines});
            return ProjectVariableNames(modules);
        });
        frame.AddChildWindow(editor);
        // Titled once in the area: a child window works out its elided title again at every
        // step of its entry into the area, and the title is first read when it is shown.
        editor->SetCaption(name);
        if (place.isValid())
            editor->setGeometry(place);
        editor->show();
        frame.ActivateChildWindow(editor);
    }
    frame.UpdateCommands();
    return editor;
}

EditorWindow* OpenModule(IFrame& frame, const QString& name, const QRect& place)
{
    Workspace& ws = frame.workspace();
    const int text = ws.TextIndex(name, ws.currentProject);
    if (text < 0)
        return nullptr;
    EditorWindow* editor = FindEditor(frame, name, ws.currentProject, true, place);
    if (!editor)
        return nullptr;
    // An editor the author emptied on purpose stays empty: only a never-filled one is filled.
    const bool fill = !editor->editor->Filled();
    editor->Tag = ws.currentProject;
    if (fill) {
        editor->editor->SetLines(ws.texts[text].lines);
        RestoreFolds(frame, editor->Tag, name, *editor->lua);
    }
    if (project* p = ws.Current())
        p->node = name;
    QComboBox* list = editor->functionList;
    const QString selected = list->currentIndex() >= 0 ? list->currentText() : QString();
    list->clear();
    // Just filled, the editor holds the module's lines: no need to read them back from it.
    BuildOutline(frame.names(), fill ? ws.texts[text].lines : editor->editor->GetLines(), nullptr, editor, selected);
    return editor;
}
