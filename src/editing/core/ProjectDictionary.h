#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The project's own dictionary: words that the spell check takes as right in this project
// (names of people and places of the game, its own words). A plain UTF-8 text beside the
// project file, one word a line, sorted, so that authors can keep it under version control
// and merge it like any text.

// The file's path in a project folder.
QString ProjectDictionaryPath(const QString& projectFolder);
// The words of the file's bytes: one a line, blanks around it dropped, empty lines and a
// byte order mark skipped, CR LF or LF.
QStringList ReadDictionaryWords(const QByteArray& bytes);
// The file's bytes for these words: each once, sorted, LF after every line.
QByteArray DictionaryBytes(QStringList words);
// The key words are compared by: a word matches in any letter case and with ё for е.
QString DictionaryKey(QStringView word);
