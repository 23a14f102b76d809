#pragma once

#include "support/FrameFixture.h"
#include "editing/ModuleEditors.h"
#include "editing/EditorWindow.h"
#include "platform/TreeView.h"
#include "platform/CodeEditor.h"
#include "workspace/NewProject.h"
#include "workspace/ProjectEntry.h"
#include "app/MainFrame.h"

#include <QComboBox>

// A frame with one new project whose main file's window is open; modules are added on demand.
struct OutlineFixture : FrameFixture {
    MainFrame* frame = form.get();

    OutlineFixture()
    {
        NewProject(QStringLiteral("/games/пещера"));
        prompter->asked.clear();
    }
    Workspace& ws() { return frame->workspace(); }
    NameLists& names() { return frame->names(); }
    // Adds a module with its text to the current project and its tree branch.
    void AddModule(const QString& name, const QStringList& lines)
    {
        project& p = *ws().Current();
        AddFileNode(frame->projectTree(), p.modulesNode, name);
        ws().texts.push_back(memtext{lines, name, p.number});
    }
    EditorWindow* Open(const QString& name)
    {
        OpenModule(*frame, name);
        return FindEditor(*frame, name, ws().currentProject, false);
    }
    static QStringList Captions(const QComboBox* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->itemText(i);
        return out;
    }
    // The rows the outline scans added after the design-time ones.
    QStringList AddedItems() { return names().ItemList.mid(names().baseItemList.size()); }
    QStringList AddedDisplays() { return names().InsertList.mid(names().baseInsertList.size()); }
};
