#pragma once

#include <QList>
#include <QStringList>
#include <QStringView>

// Which completion rows fit the word before the caret.

// Where the word before the caret begins in its line: the caret's column (0-based) walked back
// over every character but those of code 32 or below and "()[] ".
qsizetype WordStart(QStringView line, qsizetype caret);

// Whether a row's name begins with the word: Latin letters compared in any case, every other
// character exactly.
bool MatchesWord(QStringView name, QStringView word);

// The indexes of the names that begin with the word, in order.
QList<int> MatchingRows(const QStringList& names, QStringView word);

// Whether typing the character accepts the selected row, the character following the name:
// a blank or one of "()[]".
bool AcceptsRow(QChar typed);
