#pragma once

#include <QString>
#include <QtTest>

// Types text key by key into a widget, as a user would; unlike QTest::keyClicks it takes
// letters beyond ASCII (Cyrillic above all).
inline void TypeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        const auto key = static_cast<Qt::Key>(c.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Click, widget, key, QString(c), Qt::NoModifier);
    }
}
