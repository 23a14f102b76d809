#pragma once

// Generated modules and projects for the benchmarks that open, edit and save large ones.
#include "platform/core/Ansi.h"
#include "workspace/core/ProjectFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace bench {

// A module of `lines` lines of code as authors write it, named after `number`: a location and a
// function every 8 lines, with conditions, text output and buttons, about 20 characters a line.
inline QStringList CodeModuleLines(int lines, int number)
{
    QStringList text;
    text.reserve(lines);
    for (int i = 0; text.size() < lines; ++i) {
        switch (i % 8) {
        case 0: text << QStringLiteral(":комната_%1_%2").arg(number).arg(i); break;
        case 1: text << QStringLiteral("function walk_%1_%2(x) -- шаг").arg(number).arg(i); break;
        case 2: text << QStringLiteral("  if get(\"ключ\") == %1 then").arg(i % 10); break;
        case 3: text << QStringLiteral("    p 'Здесь темно и сыро, пахнет мхом.'"); break;
        case 4: text << QStringLiteral("    btn(\"комната_%1\", \"Идти дальше\")").arg(i); break;
        case 5: text << QStringLiteral("  end"); break;
        case 6: text << QStringLiteral("end"); break;
        default: text << QString(); break;
        }
    }
    return text;
}

// The file bytes (Windows-1251, CR LF) of module number `module` of a big project, `lines`
// lines of mostly text output, about 75 characters a line: a location every 50 lines and a
// function every 50.
inline QByteArray ModuleBytes(int module, int lines)
{
    QStringList text;
    text.reserve(lines);
    for (int i = 0; i < lines; ++i) {
        if (i % 50 == 0)
            text << QStringLiteral(":комната_%1_%2").arg(module).arg(i);
        else if (i % 50 == 25)
            text << QStringLiteral("function действие_%1_%2(x)").arg(module).arg(i);
        else
            text << QStringLiteral("  p 'Строка %1: здесь темно и сыро, пахнет мхом.' btn('выход', 'Выйти')").arg(i);
    }
    return ToAnsi(JoinLines(text));
}

// The main module's name in the project.
inline QString MainModuleName()
{
    return QStringLiteral("main.pua");
}

// Writes a project into `folder` (ending in "/") and returns its project file's path: a main
// module and `modules` more in a subfolder, each of ModuleBytes' `lines` lines; the main
// module holds `mainBytes` instead when they are given.
inline QString WriteBigProject(const QString& folder, int modules, int lines, const QByteArray& mainBytes = {})
{
    ProjectFileContent content{QStringLiteral("Большая игра"), QStringLiteral("-"), QStringLiteral("22.12.2026"), {}};
    for (int m = 0; m <= modules; ++m) {
        const QString name = m == 0 ? MainModuleName() : QStringLiteral("lib\\модуль_%1.pua").arg(m);
        content.files.push_back({m == 0 ? FileFlag::Main : FileFlag::Module, name});
        const QString path = FileSystemPath(folder, name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(m == 0 && !mainBytes.isEmpty() ? mainBytes : ModuleBytes(m, lines)) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            std::exit(1);
        }
    }
    const QString path = folder + QStringLiteral("game.xml");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(ProjectFileBytes(content)) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    return path;
}

// The bytes of every file of the project in `folder`, its project file included.
inline qint64 BytesOnDisk(const QString& folder)
{
    qint64 total = 0;
    QDir dir(folder);
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (info.isDir())
            total += BytesOnDisk(info.filePath());
        else
            total += info.size();
    }
    return total;
}

} // namespace bench
