#pragma once

#include <QKeySequence>
#include <QStringView>

#include <span>

class MainFrame;

// The frame's commands. Each is one row of the command table; the menus, the toolbar, the
// tree's popup, the wiring and the enabling are all built from it.
enum class Command {
    NewProject, OpenProject, ClearRecent, SaveProject, SaveProjectAs, ShowStructure, RunProject,
    CreateModule, AddModule, AddContent, EditProperties, Quit,
    Find, FindNext, Replace,
    Undo, Redo, Cut, Copy, Paste, SelectAll, GoToLine, GoToDeclaration, FindUses,
    RenameLocation,
    AskInterpreter,
    CloseWindow, CloseAllWindows, CascadeWindows, TileHorizontally, TileVertically, NextWindow, PreviousWindow,
    ShowVariables, ShowProblems, ShowStatistics, ShowLocationMap,
    WorkingLayout1, WorkingLayout2,
    About, Help,
    TreeAddContent, TreeCreateModule, TreeAddModule, TreeCloseProject, TreeRemoveItem,
};
inline constexpr int kCommandCount = int(Command::TreeRemoveItem) + 1;

// The menus that hold commands: the menu bar's, three submenus of "Проект", the tree's popup.
enum class Menu { Project, Recent, Module, Content, Edit, Settings, Windows, Help, TreePopup };
inline constexpr int kMenuCount = int(Menu::TreePopup) + 1;

// When a command can act; a menu is enabled while any of its commands is.
// WithEditor: while the active child window can take it (MainFrame::CanAct says).
enum class Enabled { Always, WithProject, WithWindow, WithEditor };

// One command: where it stands, how it shows, what it calls and when it can act.
struct CommandRow {
    Command command;
    Menu menu;
    QStringView caption;     // with its access letter
    QKeyCombination shortcut = QKeyCombination::fromCombined(0); // none
    int picture = -1;        // index of its command picture; -1 for none
    int toolSlot = 0;        // 0: no tool button; buttons stand in rising order, a separator between tens
    QStringView hint = {};   // the tool button's hint
    bool separatorBefore = false;
    void (MainFrame::*handler)() = nullptr;
    Enabled enabled = Enabled::Always;
    bool hidden = false;     // shown only when something asks for it (the popup's "Удалить")
    QKeyCombination otherShortcut = QKeyCombination::fromCombined(0); // a second key, none by default
};

// A menu: its caption, the menu it stands in (itself for a menu of the bar or the popup) and
// whether a separator comes before it there.
struct MenuRow {
    Menu menu;
    QStringView caption;
    Menu parent;
    bool separatorBefore = false;
};

// Every command, each menu's in the order it shows them (the table is in CommandTable.cpp).
std::span<const CommandRow> CommandTable();
// Every menu, those of the menu bar in the bar's order.
std::span<const MenuRow> MenuTable();
