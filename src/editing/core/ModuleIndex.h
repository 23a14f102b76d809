#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <iterator>
#include <string_view>
#include <vector>

// One module's part of the reference index (ReferenceIndex.h): where it declares locations and
// functions, and where its code jumps to a location, compares the current location with one,
// calls a function or includes a file. Free of widgets (Qt Core only) and of the workspace:
// IndexModule reads the module's lines into a ModuleIndex, a value that depends on those lines
// only, so it may run on any thread, and re-indexing a module while the user types costs that
// module alone.
//
// Lines and columns count from 0; a column is a UTF-16 unit of the line, as in QString. A
// module keeps every name and literal value it found in one buffer (ModuleIndex::strings),
// which TextRef fields point into: read them with ModuleIndex::Text.
//
// How a module is read
// --------------------
// Declarations follow the outline exactly, by the outline's own scan (ScanOutline): a line
// whose trimmed text starts with ":" declares the location named by the rest of that text,
// and a line that declares a function in one of Lua's forms (function f(), local function
// f(), f = function(), function t.m(), function t:m()) declares a function (its signature and
// name as the outline gives them). The declaration lines cut a module into sections: the
// preamble (the lines before the first declaration), then one section per declaration, from
// its line up to the next declaration line. A function's body ends at its matching "end"
// (counted by the blocks that function, do, if and repeat open): the lines after the line of
// that "end" belong again to the location (or preamble) the function was declared in, as
// the interpreter runs them. Everything found in a section belongs to that location or
// function.
//
// Every other line is read as code with the lexical rules of the interpreter's language, Lua
// 5.0 (LuaLexer.h; its library, as the completion lists it, is 5.0's: string.gfind, table.setn, math.mod):
//   - "--" starts a comment to the line's end; "--[[" starts a block comment up to the
//     matching "]]", across lines;
//   - '…' and "…" are strings, with backslash escapes (\n, \t, \ddd decimal; a backslash
//     before any other character stands for it: \\, \', \"), ending at the line's end
//     when left open; "[[…]]" is a long string, across lines, a line end right after its
//     opening bracket left out. Long brackets nest, as in Lua 5.0: "[[a [[b]] c]]" is one;
//   - location lines are not code: they are not read (an apostrophe in ":it's" opens no
//     string), and a comment or long string goes on across them as if they were not there.
// These are the interpreter's rules, not the highlighter's (which ends a "--" comment at
// "]]" and a string at a quote of either kind): the index says what the game does. Names
// (identifiers) are Latin letters, digits, "_" and any other letter (Cyrillic names are
// common in games).
//
// What counts:
//   - a jump: a name btn, btnl or proc (not after "." or ":" or the keyword "function")
//     called with "(" or with a string right after it (Lua's f'x', f[[x]]). When the first
//     argument is a string literal that no operator continues (it is followed by "," or
//     ")", or by nothing that could continue it, as while the call is still being typed),
//     the jump is literal: its target is the literal's value. The caption is the second
//     argument of btn and btnl when that is a literal too. A first argument of any other
//     kind (a name, a call, a concatenation, a table, none) makes a dynamic jump; when it
//     starts with a literal followed by "..", that literal is the dynamic jump's prefix;
//   - a mention: current_loc, previous_loc, before_loc or after_loc compared by "==" or "~="
//     with a string literal, on either side, the literal not part of a concatenation;
//   - a variable use: get or set (not after "." or ":") called with "(" and a string literal
//     as its first argument, or with a string right after it, the literal followed by ",",
//     ")" or the line's end;
//   - an include: include('file') (or include 'file') with a literal name;
//   - a use of a function: a name or a dotted name ("t.m", "t:m", no blanks inside) followed
//     by "(", a string or "{", compared later with the functions' call names (the signature
//     before its "("). Not a reserved word ("if ('a')"), and not btn, btnl, proc or
//     include, whose calls are jumps and includes. The most frequent built-ins
//     (kBuiltinCalls) are kept as bits of their section rather than as names.
//
// Only blanks may stand between a name and the "(", string or "==" after it (a comment there
// hides the call), and a call that goes on to later lines is followed there.

// A run of one line: the 0-based line, the UTF-16 column of its first unit and its length.
struct TextSpan {
    int line = -1;
    int column = 0;
    int length = 0;
    bool operator==(const TextSpan&) const = default;
};

// A string of a module: a run of ModuleIndex::strings, where a module keeps all its names and
// the values of all its literals in one buffer (one allocation for them all, not one each).
struct TextRef {
    int at = 0;
    int length = 0;
    bool operator==(const TextRef&) const = default;
};

// The hash the index's name tables use: the same for the same units, spread in its low bits.
std::uint32_t NameHash(QStringView name);

// The calls that jump to a location.
enum class JumpCall : std::uint8_t { Btn, Btnl, Proc };

// The variables a mention compares.
enum class LocationVariable : std::uint8_t { Current, Previous, Before, After };

// The call's name as written: "btn", "btnl", "proc".
QString JumpCallText(JumpCall call);
// The variable's name as written: "current_loc", "previous_loc", "before_loc", "after_loc".
QString LocationVariableText(LocationVariable variable);

// A declared location. `span` covers the trimmed line (":" and the name).
struct LocationDef {
    TextRef name; // as the outline gives it
    TextSpan span;
    int section = 0;
    std::uint32_t hash = 0; // NameHash(name)
    bool operator==(const LocationDef&) const = default;
};

// A declared function, as the outline gives it, and the name its calls are written with.
struct FunctionDef {
    TextRef signature; // the outline's caption: "осмотреться()", "t.m(x)"
    TextRef name;      // the outline's name: the token after "function"
    TextRef callName;  // the signature before its first "(": "осмотреться", "t.m"
    TextSpan span;     // the trimmed line
    int section = 0;
    bool operator==(const FunctionDef&) const = default;
};

// A jump whose first argument is a literal. `literal` covers the literal with its quotes or
// brackets (for a long string that goes on to other lines: up to its first line's end).
struct LiteralJump {
    TextRef target;
    std::uint32_t targetHash = 0; // NameHash of the target
    TextSpan literal;
    JumpCall call = JumpCall::Btn;
    bool hasCaption = false;
    TextRef caption;
    int section = 0;
    bool operator==(const LiteralJump&) const = default;
};

// A jump whose first argument is no literal. `argument` covers that argument on its first
// line (a call without arguments: the call's name).
struct DynamicJump {
    TextSpan argument;
    JumpCall call = JumpCall::Btn;
    bool hasPrefix = false; // the argument starts with a literal followed by ".."
    TextRef prefix;
    int section = 0;
    // The argument is current_loc, previous_loc, before_loc or after_loc alone: a place the
    // player has been in already, so the jump reaches nothing new ("Назад").
    bool history = false;
    bool operator==(const DynamicJump&) const = default;
};

// A comparison of a location variable with a literal.
struct Mention {
    TextRef target;
    std::uint32_t targetHash = 0;
    TextSpan literal;
    LocationVariable variable = LocationVariable::Current;
    bool equal = true; // "==", or "~="
    int section = 0;
    bool operator==(const Mention&) const = default;
};

// include('file') with a literal name.
struct Include {
    TextRef file;
    TextSpan literal;
    int section = 0;
    bool operator==(const Include&) const = default;
};

// Whether a game variable is read (get) or written (set).
enum class VariableAccess : std::uint8_t { Read, Write };

// A call of get or set whose first argument is a quoted or one-line long string that no
// operator continues (",", ")" or the line's end follows it): get('ключ'), set("ключ", 1),
// get'ключ'. `literal` covers the literal with its quotes or brackets.
struct VariableUse {
    TextRef name;
    std::uint32_t hash = 0; // NameHash of the name
    TextSpan literal;
    VariableAccess access = VariableAccess::Read;
    int section = 0;
    bool operator==(const VariableUse&) const = default;
};

// A run of a module's lines that belongs to one declaration, or the preamble before the first.
struct Section {
    enum Kind : std::uint8_t { Preamble, Location, Function };
    Kind kind = Preamble;
    // The interpreter's most called built-ins (kBuiltinCalls) this section calls, a bit each:
    // they are kept here, not among the call names, since nearly every line calls one of them.
    std::uint8_t builtins = 0;
    int declaration = -1; // index into locations or functions; -1 for the preamble
    int firstLine = 0;
    int endLine = 0; // one past the last line of its first run
    // A function's body ends at its matching "end": the lines after that one, up to the next
    // declaration, belong to the section the function was declared in (resume, -1: none).
    int bodyEnd = -1;  // a function: the line of its matching "end", when before the next declaration
    int resume = -1;   // a function: the section its following lines belong to
    bool operator==(const Section&) const = default;
};

// The built-ins whose calls Section::builtins keeps (bit i for kBuiltinCalls[i]). A project
// may still declare a function of such a name: the bits then count as its calls.
inline constexpr std::u16string_view kBuiltinCalls[] = {u"p", u"pln", u"get", u"set", u"cls", u"input"};

// A name a section calls (or may call) a function by: an index into ModuleIndex::callNames.
struct CallUse {
    int section = 0;
    int name = 0;
    bool operator==(const CallUse&) const = default;
};

// What one module holds, every list in text order.
struct ModuleIndex {
    std::vector<LocationDef> locations;
    std::vector<FunctionDef> functions;
    std::vector<LiteralJump> jumps;
    std::vector<DynamicJump> dynamicJumps;
    std::vector<Mention> mentions;
    std::vector<Include> includes;
    std::vector<Section> sections; // sections[0] is the preamble (maybe empty)
    std::vector<TextRef> callNames; // the distinct names called in the module
    std::vector<CallUse> calls;     // once per section and name
    std::vector<VariableUse> variables; // the calls of get and set with a literal name
    // The calls of get and set whose name is computed: `name` is its literal start
    // (set('был_в_' .. current_loc, …)), empty when it has none (set(имя, …)); `literal`
    // covers that start, or the argument on its line.
    std::vector<VariableUse> computedVariables;
    QString strings;                // the names and the literals' values, one after another

    // The text a reference of this module points to; valid while the index lives.
    QStringView Text(TextRef ref) const { return QStringView(strings).sliced(ref.at, ref.length); }
    // A location's name; a jump's or a mention's target.
    QStringView Name(const LocationDef& location) const { return Text(location.name); }
    QStringView Target(const LiteralJump& jump) const { return Text(jump.target); }
    QStringView Target(const Mention& mention) const { return Text(mention.target); }
    // A variable use's name.
    QStringView Name(const VariableUse& use) const { return Text(use.name); }
    bool operator==(const ModuleIndex&) const = default;
};

// Reads one module (see the rules above). Depends on the lines only; safe on any thread.
ModuleIndex IndexModule(const QStringList& lines);

// Whether two runs of UTF-16 units are the same, compared in place: names are short, and a
// call into the library for each would cost more than the comparison.
inline bool SameUnits(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    const QChar* x = a.data();
    const QChar* y = b.data();
    for (qsizetype i = 0; i < a.size(); ++i)
        if (x[i] != y[i])
            return false;
    return true;
}

