#pragma once

#include "editing/core/ModuleIndex.h"

#include <QStringList>

#include <vector>

// The text a game shows its player: the string literals given to the calls that print or ask,
// found in a module's lines with the interpreter's lexical rules (those LuaLexer.h describes:
// "--" and "--[[…]]" comments, '…' and "…" with backslash escapes, nesting "[[…]]" long strings,
// location lines not read as code). Free of widgets; depends on the lines only.
//
// Player text is every literal that stands as a value of its own (not an argument of a call
// inside, not a table's part or an index) in:
//   - any argument of p and pln;
//   - the second argument (the caption) of btn and btnl;
//   - the first two arguments (caption and text) of input;
// whether the call is written with "(" or with the literal right after the name (p 'x',
// p [[x]]), each literal piece of a ".." concatenation being one. A name after "." or ":" or
// after "function" is no such call.

// The runs of the module's lines that hold player text, in text order: the literals' contents
// without their quotes or brackets, one run per line for a long string across lines (an empty
// content gives no run).
std::vector<TextSpan> PlayerTextSpans(const QStringList& lines);
