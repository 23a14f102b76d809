#include "editing/core/ProjectDictionary.h"

#include <QDir>

#include <algorithm>

QString ProjectDictionaryPath(const QString& projectFolder)
{
    return QDir(projectFolder).filePath(QStringLiteral("dictionary.txt"));
}

QString DictionaryKey(QStringView word)
{
    QString key = word.toString().toLower();
    key.replace(u'ё', u'е');
    return key;
}

QStringList ReadDictionaryWords(const QByteArray& bytes)
{
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList words;
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (!line.isEmpty())
            words << line.toString();
    }
    return words;
}

QByteArray DictionaryBytes(QStringList words)
{
    // An order that is the same on every machine (no locale's collation), yet puts "ёж"
    // beside "еж" and "Анна" beside "анна", as a reader looks for them.
    std::sort(words.begin(), words.end(), [](const QString& a, const QString& b) {
        const QString ka = DictionaryKey(a), kb = DictionaryKey(b);
        return ka != kb ? ka < kb : a < b;
    });
    words.erase(std::unique(words.begin(), words.end()), words.end());
    QByteArray bytes;
    for (const QString& word : std::as_const(words))
        bytes += word.toUtf8() + '\n';
    return bytes;
}
