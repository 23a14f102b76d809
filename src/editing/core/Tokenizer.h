#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// The line tokenizer of the module outline. It reads the Windows-1251 codes of the characters
// (a character the code page lacks counts as a code above 127):
//   - codes 1 to 32 separate tokens;
//   - a letter or "_" starts a name: letters, digits and "_", where the letters are the Latin
//     ones and the Cyrillic letters of Windows-1251's Russian alphabet (А to я, Ё and ё; the
//     codes 168, 184 and 192 to 255), so "осмотреться" and "Ёлка_2" are one name each;
//   - a digit or "-" starts a number: digits, then any of "+-." digits "Ee", then one of
//     "CDScds" if it comes next (so "--" is one token, "-x" two);
//   - "$" starts a hexadecimal number;
//   - an apostrophe or "#" starts a quoted token of parts written without blanks between
//     them: 'text' ('' standing for one apostrophe) and #digits (the character with that
//     code, #0 without digits). Its text is the decoded content, or the source text unchanged
//     when a code part above 127 occurs;
//   - any other character is a token by itself (other Cyrillic letters of the code page, such
//     as "ї", among them).
// While no token has been given yet, a token whose text is empty, one blank or one tab is
// left out. Lines of any length are read; only an apostrophe part left open at the line's
// end makes a line unreadable.
class LineTokenizer {
public:
    enum class Step { Token, End, Unreadable };

    explicit LineTokenizer(QStringView line) : line_(line) {}

    // Reads the next token; its text stays valid until the next call.
    Step Next();
    // The text of the token read last.
    QStringView Text() const { return text_; }

private:
    Step ReadQuoted(qsizetype start);

    QStringView line_;
    qsizetype at_ = 0;
    bool given_ = false; // a token has been given: blank quoted tokens count from now on
    QStringView text_;
    QString decoded_;
};

// The tokens of a line in order, or none when the line cannot be read (an apostrophe part
// left open). A blank line gives no tokens.
std::optional<QStringList> TokenizeLine(QStringView line);
