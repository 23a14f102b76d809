/*
 * Describes the frame's commands and menus as two constant tables and hands them out as spans. A
 * command row names the menu it stands in, and that menu's own row names its parent, so the two
 * tables together give the whole tree: CreateModule stands in Module, Module stands in Project.
 * The handlers are member pointers, so the rows need no frame to exist; a caller applies them to a
 * MainFrame, whose full definition is needed here to name its methods. Nothing in the tables
 * changes while the program runs.
 */
#include "app/Commands.h"

#include "app/MainFrame.h"

namespace {

using enum Command;
using enum Enabled;

// Wraps a bare key with no modifier, so that the shortcut column holds one type throughout. The
// rows use it for the function keys that act alone, F2 to F4, F7 to F9 and F12.
constexpr QKeyCombination Key(Qt::Key key) { return QKeyCombination(key); }
// Takes function keys as well as letters: Ctrl(Qt::Key_F3) is Replace's first shortcut, while
// plain F3 is Find's. On macOS Qt maps Qt::CTRL to the Command key. The tool hints spell the
// shortcut out as text, so a key changed in a row must be changed in its hint as well.
constexpr QKeyCombination Ctrl(Qt::Key key) { return Qt::CTRL | key; }
// Used for arranging, stepping through and closing all child windows. The second modifier keeps
// these apart from the editing keys: with Ctrl alone, X, C and V are already Cut, Copy and Paste,
// N is NewProject and H is the second key of Replace. A combination given to two enabled actions
// in one window is ambiguous to Qt, and then neither is triggered as usual, so a new row needs one
// that is still free in both shortcut columns.
constexpr QKeyCombination CtrlAlt(Qt::Key key) { return Qt::CTRL | Qt::ALT | key; }
// Pairs a command with the one on the bare key: F12 goes to a declaration and Shift+F12 finds the
// uses. RenameLocation writes the same kind of value out by hand, Shift with F2.
constexpr QKeyCombination Shift(Qt::Key key) { return Qt::SHIFT | key; }
// The combined value 0 is the same as the defaults in CommandRow, so a row that says kNone equals
// one that leaves the field out. A default-made QKeyCombination would not do, since it holds
// Qt::Key_unknown and not 0. The rows are filled by position, so a command without a shortcut
// still has to write something here before its picture and slot.
constexpr QKeyCombination kNone = QKeyCombination::fromCombined(0);

// The rows in menu order. Tool slots: 1-4 the project's file, 11-12 its settings and
// structure, 21-23 find and replace, 31 the run.
const CommandRow kCommands[] = {
    // command            menu             caption                  shortcut            pic slot hint                                  sep    handler                           enabled
    {NewProject,       Menu::Project,  u"Н&овый",                Ctrl(Qt::Key_N),    0,  1,  u"Создать проект (Ctrl+N)",          false, &MainFrame::newProject,           Always},
    {OpenProject,      Menu::Project,  u"&Открыть",              Ctrl(Qt::Key_O),    1,  2,  u"Открыть проект (Ctrl+O)",          false, &MainFrame::openProject,          Always},
    {ClearRecent,      Menu::Recent,   u"Очистить список",       kNone,              -1, 0,  {},                                  true,  &MainFrame::clearRecent,          Always},
    {SaveProject,      Menu::Project,  u"С&охранить",            Ctrl(Qt::Key_S),    3,  3,  u"Сохранить проект (Ctrl+S)",        true,  &MainFrame::saveProject,          WithProject},
    {SaveProjectAs,    Menu::Project,  u"С&охранить как",        kNone,              4,  4,  u"Сохранить проект как",             false, &MainFrame::saveProjectAs,        WithProject},
    {ShowStructure,    Menu::Project,  u"Структура проекта",     Key(Qt::Key_F2),    5,  12, u"Структура проекта (F2)",           false, &MainFrame::showStructure,        WithProject},
    {RunProject,       Menu::Project,  u"Запустить",             Key(Qt::Key_F9),    2,  31, u"Запустить текущий проект (F9)",    false, &MainFrame::runProject,           WithProject},
    {CreateModule,     Menu::Module,   u"Создать",               kNone,              -1, 0,  {},                                  false, &MainFrame::createModule,         WithProject},
    {AddModule,        Menu::Module,   u"Добавить",              kNone,              -1, 0,  {},                                  false, &MainFrame::addModule,            WithProject},
    {AddContent,       Menu::Content,  u"Добавить",              kNone,              -1, 0,  {},                                  false, &MainFrame::addContent,           WithProject},
    {EditProperties,   Menu::Project,  u"Свойства",              Key(Qt::Key_F4),    6,  11, u"Свойства проекта (F4)",            true,  &MainFrame::editProperties,       WithProject},
    {Quit,             Menu::Project,  u"Выход",                 kNone,              -1, 0,  {},                                  true,  &MainFrame::quit,                 Always},

    {Find,             Menu::Edit,     u"Найти",                 Key(Qt::Key_F3),    7,  21, u"Искать (F3)",                      false, &MainFrame::find,                 WithWindow, false, Ctrl(Qt::Key_F)},
    {FindNext,         Menu::Edit,     u"Найти далее",           Ctrl(Qt::Key_L),    8,  22, u"Искать далее (Ctrl+L)",            false, &MainFrame::findNext,             WithWindow},
    {Replace,          Menu::Edit,     u"Заменить",              Ctrl(Qt::Key_F3),   9,  23, u"Заменить (Ctrl+F3)",               false, &MainFrame::replace,              WithWindow, false, Ctrl(Qt::Key_H)},
    {Undo,             Menu::Edit,     u"Отменить",              Ctrl(Qt::Key_Z),    -1, 0,  {},                                  true,  &MainFrame::undo,                 WithEditor},
    {Redo,             Menu::Edit,     u"Повторить",             Ctrl(Qt::Key_Y),    -1, 0,  {},                                  false, &MainFrame::redo,                 WithEditor},
    {Cut,              Menu::Edit,     u"Вырезать",              Ctrl(Qt::Key_X),    -1, 0,  {},                                  true,  &MainFrame::cut,                  WithEditor},
    {Copy,             Menu::Edit,     u"Копировать",            Ctrl(Qt::Key_C),    -1, 0,  {},                                  false, &MainFrame::copy,                 WithEditor},
    {Paste,            Menu::Edit,     u"Вставить",              Ctrl(Qt::Key_V),    -1, 0,  {},                                  false, &MainFrame::paste,                WithEditor},
    {SelectAll,        Menu::Edit,     u"Выделить всё",          Ctrl(Qt::Key_A),    -1, 0,  {},                                  false, &MainFrame::selectAll,            WithEditor},
    {GoToLine,         Menu::Edit,     u"Перейти к строке",      Ctrl(Qt::Key_G),    -1, 0,  {},                                  true,  &MainFrame::goToLine,             WithEditor},
    {GoToDeclaration,  Menu::Edit,     u"Перейти к объявлению",  Key(Qt::Key_F12),   -1, 0,  {},                                  true,  &MainFrame::goToDeclaration,      WithEditor},
    {FindUses,         Menu::Edit,     u"Кто ведёт сюда",        Shift(Qt::Key_F12), -1, 0,  {},                                  false, &MainFrame::findUses,             WithEditor},
    {RenameLocation,   Menu::Edit,     u"Переименовать локацию", Qt::SHIFT | Qt::Key_F2, -1, 0, {},                               false, &MainFrame::renameLocation,       WithEditor},

    {AskInterpreter,   Menu::Settings, u"Путь к интерпретатору", kNone,              -1, 0,  {},                                  false, &MainFrame::askInterpreter,       Always},

    {CloseWindow,      Menu::Windows,  u"Закрыть",               Ctrl(Qt::Key_W),    -1, 0,  {},                                  false, &MainFrame::closeWindow,          WithEditor, false, Ctrl(Qt::Key_F4)},
    {CloseAllWindows,  Menu::Windows,  u"Закрыть все",           CtrlAlt(Qt::Key_X), -1, 0,  {},                                  false, &MainFrame::closeAllWindows,      Always},
    {CascadeWindows,   Menu::Windows,  u"Каскадом",              CtrlAlt(Qt::Key_C), -1, 0,  {},                                  false, &MainFrame::cascadeWindows,       Always},
    {TileHorizontally, Menu::Windows,  u"Горизонтальной плиткой", CtrlAlt(Qt::Key_H), -1, 0, {},                                  false, &MainFrame::tileHorizontally,     Always},
    {TileVertically,   Menu::Windows,  u"Вертикальной плиткой",  CtrlAlt(Qt::Key_V), -1, 0,  {},                                  false, &MainFrame::tileVertically,       Always},
    {NextWindow,       Menu::Windows,  u"Следующее",             CtrlAlt(Qt::Key_N), -1, 0,  {},                                  true,  &MainFrame::nextWindow,           Always},
    {PreviousWindow,   Menu::Windows,  u"Предыдущее",            CtrlAlt(Qt::Key_P), -1, 0,  {},                                  false, &MainFrame::previousWindow,       Always},
    {ShowVariables,    Menu::Windows,  u"Переменные",            kNone,              -1, 0,  {},                                  true,  &MainFrame::showVariables,        WithProject},
    {ShowProblems,     Menu::Windows,  u"Проблемы",              Key(Qt::Key_F8),    -1, 0,  {},                                  false, &MainFrame::showProblems,         WithProject},
    {ShowStatistics,   Menu::Windows,  u"Статистика",            kNone,              -1, 0,  {},                                  false, &MainFrame::showStatistics,       WithProject},
    {ShowLocationMap,  Menu::Windows,  u"Карта локаций",         Key(Qt::Key_F7),    -1, 0,  {},                                  false, &MainFrame::showLocationMap,      WithProject},
    {WorkingLayout1,   Menu::Windows,  u"Рабочий стиль 1",       kNone,              -1, 0,  {},                                  true,  &MainFrame::workingLayout1,       Always},
    {WorkingLayout2,   Menu::Windows,  u"Рабочий стиль 2",       kNone,              -1, 0,  {},                                  false, &MainFrame::workingLayout2,       Always},

    {About,            Menu::Help,     u"О программе",           kNone,              -1, 0,  {},                                  false, &MainFrame::about,                Always},
    {Help,             Menu::Help,     u"Справка",               kNone,              -1, 0,  {},                                  false, &MainFrame::help,                 Always},

    // The tree's popup: which of them show depends on the node clicked.
    {TreeAddContent,   Menu::TreePopup, u"Добавить",             kNone,              -1, 0,  {},                                  false, &MainFrame::addContent,           Always},
    {TreeCreateModule, Menu::TreePopup, u"Создать",              kNone,              -1, 0,  {},                                  false, &MainFrame::createModule,         Always},
    {TreeAddModule,    Menu::TreePopup, u"Добавить",             kNone,              -1, 0,  {},                                  false, &MainFrame::addModule,            Always},
    {TreeCloseProject, Menu::TreePopup, u"Закрыть",              kNone,              -1, 0,  {},                                  false, &MainFrame::closeProject,         Always},
    {TreeRemoveItem,   Menu::TreePopup, u"Удалить",              kNone,              -1, 0,  {},                                  false, &MainFrame::removeItem,           Always, true},
};

// A row whose parent is itself stands at the top level; Recent, Module and Content name Project
// and so become its submenus, with a separator before Module. TreePopup also names itself, so the
// parent alone does not tell it from a menu of the bar. Its caption is empty because a popup shows
// none. The rows follow the order of the Menu enum, each parent before its submenus. Menu is
// spelled out in both tables because Help is a Command as well as a Menu, and the bare name would
// be ambiguous.
const MenuRow kMenus[] = {
    {Menu::Project, u"Проект", Menu::Project},
    {Menu::Recent, u"Недавние", Menu::Project},
    {Menu::Module, u"Модуль", Menu::Project, true},
    {Menu::Content, u"Контент", Menu::Project},
    {Menu::Edit, u"Правка", Menu::Edit},
    {Menu::Settings, u"Настройки", Menu::Settings},
    {Menu::Windows, u"Окна", Menu::Windows},
    {Menu::Help, u"?", Menu::Help},
    {Menu::TreePopup, {}, Menu::TreePopup},
};

} // namespace

// The rows stand in the order of the Command enum, one for each of its 46 values. A new command
// needs both an enumerator and a row, and the enumerator must come before TreeRemoveItem, from
// which kCommandCount is worked out. The popup's commands have rows of their own though they share
// handlers with the menus: AddContent and TreeAddContent both call addContent, but the first waits
// for a project and the second is always enabled.
std::span<const CommandRow> CommandTable()
{
    // The span takes its length from the array, so a row added above needs no count changed here.
    // It views static storage and stays valid until the program ends.
    return kCommands;
}

// Callers meet a parent before its submenus when they walk the rows from first to last.
std::span<const MenuRow> MenuTable()
{
    return kMenus;
}
