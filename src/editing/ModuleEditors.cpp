#include "editing/ModuleEditors.h"

#include "editing/CompletionPopup.h"
#include "editing/FoldKeeper.h"
#include "editing/LuaEditing.h"
#include "editing/core/VariableCompletion.h"
#include "editing/core/ProjectOutlines.h"
#include "editing/OutlineRefresh.h"
#include "editing/OutlineTargets.h"
#include "editing/EditorWindow.h"
#include "platform/CodeEditor.h"
#include "editing/Frame.h"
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
        // The variables or locations of the window's own project, its unsaved text included.
        CompletionPopup::Attach(frame.names(), editor->editor, [&frame, editor](LiteralSlot slot) {
            const ModuleTexts& texts = frame.workspace().texts;
            std::vector<ModuleSource> modules;
            for (const TextName& text : texts.Texts(editor->Tag))
                modules.push_back({text.name, text.name == editor->Caption() ? editor->editor->GetLines()
                                                                             : texts.Lines(editor->Tag, text.name)});
            // Inside get('…' only the names a set gives; inside set('…' every name, a name only
            // read among them (the set it lacks may be the one being written).
            return slot == LiteralSlot::Location       ? ProjectLocationNames(modules)
                 : slot == LiteralSlot::ReadVariable ? OfferedVariableNames(modules)
                                                       : ProjectVariableNames(modules);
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

EditorWindow* OpenModule(IFrame& frame, int projectNumber, const QString& name, const QRect& place)
{
    Workspace& ws = frame.workspace();
    if (!ws.texts.HasText(projectNumber, name))
        return nullptr;
    EditorWindow* editor = FindEditor(frame, name, projectNumber, true, place);
    if (!editor)
        return nullptr;
    // An editor the author emptied on purpose stays empty: only a never-filled one is filled.
    const bool fill = !editor->editor->Filled();
    QStringList lines;
    editor->Tag = projectNumber;
    if (fill) {
        lines = ws.texts.Lines(projectNumber, name);
        editor->editor->SetLines(lines);
        editor->AttachTo(ws.texts, ws.texts.Changed(projectNumber, name));
        RestoreFolds(frame, editor->Tag, name, *editor->lua);
    }
    if (const int at = ws.ProjectIndex(projectNumber); at >= 0)
        ws.projects[std::size_t(at)].node = name;
    QComboBox* list = editor->functionList;
    const QString selected = list->currentIndex() >= 0 ? list->currentText() : QString();
    list->clear();
    // Just filled, the editor holds the module's lines: no need to read them back from it.
    if (fill) {
        editor->editor->TakeEditedLines();
        editor->outline.Reset(OutlineEntries(lines));
    } else {
        UpdateOutline(editor->outline, *editor->editor);
    }
    AppendToFunctionList(*list, editor->outline.Entries(), selected);
    // The lists are built here for the project's modules as they are now, once, rather than at
    // the first Enter; a module of another project keeps its names out of them.
    if (projectNumber == ws.currentProject)
        frame.outlines().Apply(frame.names(), ws.texts, projectNumber, name, &editor->outline);
    return editor;
}

