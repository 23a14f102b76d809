/*
 * Blanks out whatever is not code in Lua lines, handing the state at each line's end to the next,
 * so strings and comments that span lines are blanked throughout.
 */
#include "editing/core/LuaCode.h"

LuaLineState BlankNonCode(QStringView line, LuaLineState state, QString& code)
{
    code = line.toString();
    LuaLineReader reader(line, state);
    LuaPiece piece;
    while (reader.Next(piece)) {
        if (piece.kind == LuaPiece::Code)
            continue;
        // Spaces between pieces belong to no piece and stay as copied.
        for (int k = piece.from; k < piece.to; ++k)
            code[k] = u' ';
    }
    return reader.State();
}

QStringList CodeLines(const QStringList& lines)
{
    QStringList code;
    code.reserve(lines.size());
    LuaLineState state;
    QString blanked;
    for (const QString& line : lines) {
        state = BlankNonCode(line, state, blanked);
        code << blanked;
    }
    return code;
}
