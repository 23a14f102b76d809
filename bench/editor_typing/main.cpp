// What a key press costs in the source editor as modules grow, and what filling the editor
// with a module's text costs. Runs offscreen; prints "bench NAME VALUE UNIT" lines.
#include "platform/SynEdit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <cstdio>

namespace {

QStringList Module(int lines)
{
    QStringList text;
    text.reserve(lines);
    for (int i = 0; i < lines; ++i)
        text << (i % 20 == 0 ? QStringLiteral(":комната_%1").arg(i)
                             : QStringLiteral("  p 'Строка %1: здесь темно и сыро, пахнет мхом.'").arg(i));
    return text;
}

void TypeKey(TSynEdit& edit, QChar c)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(c));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QString(c));
    QApplication::sendEvent(&edit, &press);
    QApplication::sendEvent(&edit, &release);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    for (const int lines : {1000, 5000, 20000, 100000}) {
        TSynEdit edit;
        edit.resize(800, 600);
        edit.show();
        const QStringList text = Module(lines);

        QElapsedTimer timer;
        timer.start();
        edit.SetLines(text);
        const double fill = timer.nsecsElapsed() / 1e6;

        edit.SetCaretY(lines); // typing at the end costs the most
        constexpr int kKeys = 50;
        timer.restart();
        for (int i = 0; i < kKeys; ++i)
            TypeKey(edit, u'ж');
        QApplication::processEvents();
        const double perKey = timer.nsecsElapsed() / 1e6 / kKeys;

        std::printf("bench editor_typing.fill.%d_lines %.1f ms\n", lines, fill);
        std::printf("bench editor_typing.key_at_end.%d_lines %.2f ms\n", lines, perKey);
    }
    return 0;
}
