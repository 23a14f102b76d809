// Typing in a long module: QScintilla's accessibility code (QsciAccessibleScintillaBase) turns
// the position of every insert, delete and caret update into a character offset with
// SCI_COUNTCHARACTERS from position 0, whether or not an assistive tool runs, and Scintilla
// answers that by walking the whole text before the position: 46 ms a key at 100,000 lines.
//
// QScintilla's library calls its exported QsciScintillaBase::SendScintilla through the PLT, so
// the definition below, linked into the program, takes those calls over (ELF symbol
// interposition). It answers a count from 0 as the UTF-32 line index's count up to the
// position's line (CodeEditor keeps that index allocated) plus a count within the line, and
// passes every other message on to the library's own definition. A screen reader sees the same
// offsets as before, and no notification is touched.
//
// What it costs and where it stops working:
// - Every SendScintilla call of the program and of the library passes one compare more.
// - A count within one line still walks that line: a text of one huge line gains nothing.
// - Linux (ELF) only; elsewhere this file defines nothing and the program is correct and slow.
// - A library built with -Bsymbolic, -fno-semantic-interposition or LTO binds its own calls
//   inside itself: this definition then only sees the program's calls, counts are again the
//   library's own (correct, slow), and the editor_typing benchmark shows it at once.
// - Should the library's definition not be found, the same message goes through an overload
//   that the library implements as the very same call into the editor.
// The clean fix belongs in QScintilla (return early unless QAccessible::isActive(), and count
// from the line index); until a release has it, the program carries this.
#include "platform/CharacterCount.h"

#include <Qsci/qsciscintillabase.h>

#if defined(__linux__)

#include <dlfcn.h>


namespace {

using Send = long (*)(const QsciScintillaBase*, unsigned int, unsigned long, long);

// The library's own definition of the member defined below.
Send LibrarySend()
{
    static const Send send = reinterpret_cast<Send>(dlsym(RTLD_NEXT, "_ZNK17QsciScintillaBase13SendScintillaEjml"));
    return send;
}

long Forward(const QsciScintillaBase* editor, unsigned int message, unsigned long wParam, long lParam)
{
    if (const Send send = LibrarySend())
        return send(editor, message, wParam, lParam);
    return editor->SendScintilla(message, wParam, reinterpret_cast<void*>(lParam));
}

// The number of characters before `position`: the UTF-32 line index's count up to its line,
// and the library's own count within the line (which knows where a character starts when the
// position lies inside one). False where the library must answer alone: no index, not UTF-8,
// or a position outside the text.
bool CountFromIndex(const QsciScintillaBase* editor, long position, long& count)
{
    using Sci = QsciScintillaBase;
    if (Forward(editor, Sci::SCI_GETCODEPAGE, 0, 0) != Sci::SC_CP_UTF8
        || (Forward(editor, Sci::SCI_GETLINECHARACTERINDEX, 0, 0) & Sci::SC_LINECHARACTERINDEX_UTF32) == 0)
        return false;
    if (position < 0 || position > Forward(editor, Sci::SCI_GETLENGTH, 0, 0))
        return false;
    const long line = Forward(editor, Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position), 0);
    const long lineStart = Forward(editor, Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line), 0);
    count = Forward(editor, Sci::SCI_INDEXPOSITIONFROMLINE, static_cast<unsigned long>(line),
                    Sci::SC_LINECHARACTERINDEX_UTF32)
        + Forward(editor, Sci::SCI_COUNTCHARACTERS, static_cast<unsigned long>(lineStart), position);
    return true;
}

} // namespace

bool CountsCharactersFromLineIndex()
{
    return LibrarySend() != nullptr;
}

long QsciScintillaBase::SendScintilla(unsigned int msg, unsigned long wParam, long lParam) const
{
    long count = 0;
    if (msg == SCI_COUNTCHARACTERS && wParam == 0 && CountFromIndex(this, lParam, count))
        return count;
    return Forward(this, msg, wParam, lParam);
}

#else

bool CountsCharactersFromLineIndex()
{
    return false;
}

#endif
