#pragma once

#include "editing/core/ReferenceIndex.h"
#include "workspace/core/ProjectFile.h"

#include <gtest/gtest.h>

#include <vector>

// The modules of the fixture project tests/data/vars (main.pua, garden.pua: Windows-1251 with
// CR LF), read as opening the project reads them.
inline std::vector<ModuleSource> VarsFixture()
{
    const QString folder = QStringLiteral(KSALTA_SOURCE_DIR "/tests/data/vars/");
    std::vector<ModuleSource> modules;
    for (const auto& [name, main] : {std::pair{QStringLiteral("main.pua"), true}, std::pair{QStringLiteral("garden.pua"), false}}) {
        QString error;
        const std::optional<QStringList> lines = ReadTextFile(folder + name, &error);
        if (!lines)
            ADD_FAILURE() << error.toStdString();
        modules.push_back({name, lines.value_or(QStringList()), main});
    }
    return modules;
}
