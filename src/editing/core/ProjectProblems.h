#pragma once

#include "editing/core/ReferenceIndex.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

// The problems of a project, found from its reference index: free of widgets, for the
// editor's underlines and "Проблемы" window and for the command line's --check alike.
//
// Lines are kept 0-based, as everywhere in the index; the texts that show a place take the
// number the first line gets (0 for the editor, whose gutter counts from 0; 1 for the command
// line, whose file:line is 1-based by convention).

// How grave a problem is; the order is the order of the rows at one place.
enum class ProblemLevel : std::uint8_t { Error, Warning, Information };

// The level's word: "ошибка", "предупреждение", "сведения".
QString ProblemLevelText(ProblemLevel level);

// What a problem is, and its level.
enum class ProblemKind : std::uint8_t {
    MissingLocation,   // error: a literal jump to a name no location has
    MissingMentioned,  // warning: current_loc (…) compared with a name no location has: the same slip
                       // as a broken jump, though nothing fails at once
    DynamicJump,       // information: a jump whose target is computed (the dotted underline)
    DuplicateLocation, // warning, on every declaration of the name
    MissingInclude,    // error: include() of a file not in the project's folder
    Unreachable,       // warning: no literal path from the start leads there
    PossiblyReachable, // information: only a path through a dynamic jump may lead there
    DeadEnd,           // information: no jump leads out of the location
    UnsetVariable,     // warning, at each get: the variable is read, never set
    UnreadVariable,    // information, at each set: the variable is set, never read
    IncludeCase,       // warning: include() names a module that differs from it only by letter case
    OutsideInclude,    // warning: include() of a file the game loads but the project does not list
    NotIncluded,       // warning, at a module's first line: no include of the game reaches it
    LocationNotIncluded, // error: a jump to a location declared only in a module the game does not include
};

// A place that a problem's message names.
struct ProblemPlace {
    QString module;
    int line = 0;
    QString name; // the location declared there (for a similar name)
    bool operator==(const ProblemPlace&) const = default;
};

// A problem at a place of a module, with what its message names.
struct Problem {
    ProblemKind kind = ProblemKind::MissingLocation;
    ProblemLevel level = ProblemLevel::Error;
    int module = 0; // in the index's tree order
    TextSpan span;  // what to underline: the literal, the argument or the declaration line
    QString name;   // the target, the location or the included file
    // A duplicate's other declarations; a missing target's similar names; the declarations of
    // a location whose module is not included; a computed set that may give an unset name.
    // At most three: `more` counts the rest.
    std::vector<ProblemPlace> others;
    // Why an include's name leads out of the folder; a dynamic jump's prefix; the variable a
    // missing mention compares; the start location's name for an unreachable one; the set
    // variable within two edits of an unset one.
    QString detail;
    int more = 0;
    bool operator==(const Problem&) const = default;
};

// The message of a problem, lines in it counted from `lineBase`:
//   Нет локации "сундукк"
//   Нет локации "Сундук"; есть локация "сундук" (main.pua:17): имена отличаются только регистром букв
//     (or "только пробелами по краям", "только регистром букв и пробелами по краям"; several
//     such names are listed: "; есть локации с именами, которые отличаются только ...: ...")
//   Нет локации "нигде", с которой сравнивается after_loc
//   Динамическая ссылка
//   Динамическая ссылка: на локацию, имя которой начинается с "комната"
//   Локация "сундук" объявлена также в items.pua:40
//   Нет файла "lib.pua" в папке проекта
//   Файл "..\x.pua" не из папки проекта: ".." ведёт за пределы папки проекта
//   Локация "чердак" недостижима: к ней не ведёт ни один переход от начальной локации "вход"
//   Локация "склад" возможно достижима: к ней ведут только пути через динамические ссылки
//   Локация "конец" — тупик: из неё не ведёт ни один переход
//   Переменная "кюч" читается, но нигде не задаётся — возможно "ключ"
//   Переменная "x" задаётся, но нигде не читается
//   Переменная "x" читается, но нигде не задаётся по имени; её может задавать set с вычисляемым
//     именем (main.pua:12)  (information)
//   Файл "Lib.pua" подключён по имени, которое отличается от имени модуля "lib.pua" регистром букв
//   Файл "extra.pua" подключён, но не входит в проект
//   Модуль "old.pua" не подключён: ни один include() игры не ведёт к нему
//   Нет локации "x" в подключённых файлах: она объявлена в old.pua:3, а этот модуль не подключён
// Lists of places name at most three and then "и ещё в N местах".
QString ProblemMessage(const Problem& problem, int lineBase);

// Which modules the game loads: the main files and what their includes bring in, followed
// through includes of includes (an include naming a module by letter case only counts too).
// With no main file every module counts as loaded. [module]
std::vector<char> LoadedModules(const ReferenceIndex& index);

// Whether a file of that name (as include() gives it, relative to the project's folder) is
// there; the caller looks at the disk, a test at a list.
using FileTest = std::function<bool(const QString& name)>;

// How each location fares from the start: the walk follows literal jumps and the functions
// called, from the start location (the first location of the first main file) and the lines
// of that main file before its first declaration.
//
// Jumps lead only to locations of the modules the game loads (LoadedModules), and a jump to
// current_loc, previous_loc, before_loc or after_loc leads nowhere new.
//
// The rule for "possibly reachable": a dynamic jump met on the walk (in a reached location, in
// a function one calls, or in that main file's preamble) may lead to any location; one whose
// argument starts with a literal followed by ".." (btn('комната' .. n)) only to the locations
// whose names start with that literal. Those locations, and all that literal jumps and
// further dynamic jumps lead to from them, are possibly reachable unless already reached. The
// rest is unreachable. With no start location (no main file, or one without locations)
// nothing is judged: every location reads as reached.
enum class Reach : std::uint8_t { Reached, Possibly, Unreachable };

// Where the walk started, how each location fares, and whether a jump leads out of it.
struct Reachability {
    DeclRef start{-1, -1};
    std::vector<std::vector<Reach>> locations; // [module][location]
    std::vector<std::vector<bool>> jumpsOut;   // [module][location]: a jump leads out (not a dead end)
};

// The reachability of every location of the project, by the rule above.
Reachability FindReachability(const ReferenceIndex& index);

// Every problem of the project, ordered by module in the index's tree order (the main files
// first, as in the project tree), then line, column, level (errors first) and kind. An
// include's name is first checked by NameProblem (a name leading out of the folder), then by
// `fileExists` (none: every include is missing). A dead end is told of every location from
// which no jump (literal or dynamic, in its own lines or in a function they call, however
// deep) leads out, reachable or not; endings are legitimate, so it is only information.
// A variable read by a literal get but never by a literal set is told at each read (a set
// variable within two edits of it named as the likely one); one set but never read, at
// each set, as information: it may be read by a get whose name is computed.
std::vector<Problem> FindProblems(const ReferenceIndex& index, const FileTest& fileExists);
