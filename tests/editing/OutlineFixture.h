#pragma once

#include "support/FakeFrame.h"
#include "editing/EditorWindow.h"
#include "editing/ModuleEditors.h"
#include "editing/ModuleEntry.h"
#include "platform/CodeEditor.h"
#include "workspace/core/NewProject.h"
#include "workspace/ProjectEntry.h"

#include <QComboBox>
#include <QDate>

// A frame of the windows' own with one new project whose main file's window is open; modules
// are added on demand.
struct OutlineFixture {
    FakeFrame fake;
    FakeFrame* frame = &fake;

    OutlineFixture()
    {
        fake.widget().show();
        NewProject(QStringLiteral("/games/пещера"));
    }
    // A new project with its empty main file open maximised, as "Новый" leaves it.
    void NewProject(const QString& folder)
    {
        const int number = EnterWorkspace(ws(), frame->projectTree(), NewProjectRecord(folder, QDate::currentDate()));
        const project& p = ws().projects[std::size_t(ws().ProjectIndex(number))];
        AddModuleText(*frame, p, FileFlag::Main, kNewMainFile, {}, false);
        if (EditorWindow* editor = FindEditor(*frame, kNewMainFile, number, true))
            editor->showMaximized();
    }
    Workspace& ws() { return frame->workspace(); }
    NameLists& names() { return frame->names(); }
    // Adds a module with its text to the current project and its tree branch.
    void AddModule(const QString& name, const QStringList& lines)
    {
        const project& p = *ws().Current();
        AddModuleText(*frame, p, FileFlag::Module, name, StoredText::FromLines(lines), false);
    }
    EditorWindow* Open(const QString& name)
    {
        OpenModule(*frame, frame->workspace().currentProject, name);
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
