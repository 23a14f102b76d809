#pragma once

#include <QStringView>

#include <cstdint>
#include <functional>
#include <vector>

// The highlighter's token rules, as a pure function of one line and the state it starts in.
// The rules work on the characters' Windows-1251 codes, the code page of module files: the
// identifier characters are the Latin letters, the digits, "_" and the letters of the Russian
// alphabet: the codes 192 to 255 (А to я), 168 (Ё) and 184 (ё). Any other character, a
// character the code page lacks among them, is a symbol.

// Where a line starts and ends: outside anything, inside a long bracket, inside a block comment.
enum class ScanState : std::uint8_t { Normal = 0, LongBracket = 1, BlockComment = 2 };

// What a token is drawn as. The values are the editor's style numbers; Space is the default
// style, so that text not yet scanned looks plain.
enum class Attribute : std::uint8_t {
    Space = 0,        // "Space": blanks and the codes 1 to 32
    Comment = 1,      // "Comment"
    Identifier = 2,   // "Identifier"
    Keyword = 3,      // "Reserved word": a word of KeyWords
    ReservedWord = 4, // "Element Name": a reserved word of the language
    Number = 5,       // "Number"
    String = 6,       // "String": strings, long brackets and "#" with its digits
    Symbol = 7,       // "Symbol": any other character
    Preprocessor = 8, // "Preprocessor": listed, never produced
};

// A run of characters of one line (UTF-16 units from the line's start) and its attribute.
struct Token {
    int start = 0;
    int length = 0;
    Attribute attribute = Attribute::Space;
    bool operator==(const Token&) const = default;
};

// Answers whether a word (a run of identifier characters) is in KeyWords.
using KeywordTest = std::function<bool(QStringView word)>;

// Whether the word is one of the language's reserved words, in any letter case.
bool IsReservedWord(QStringView word);

// Scans one line that starts in `start`: `tokens` receives the line's tokens in order, covering
// it without gaps, and the state the line ends in is returned. A line ending inside a long
// bracket or a block comment hands that state on; every other token ends with its line.
ScanState ScanLine(QStringView line, ScanState start, const KeywordTest& isKeyword, std::vector<Token>& tokens);
