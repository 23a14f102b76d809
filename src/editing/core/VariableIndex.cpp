#include "editing/core/VariableIndex.h"

#include <QHash>

#include <algorithm>
#include <numeric>

std::vector<GameVariable> CollectVariables(const ReferenceIndex& index)
{
    std::vector<GameVariable> variables;
    QHash<QStringView, int> numbers; // the views point into the modules' strings, alive with the index
    for (int m = 0; m < index.ModuleCount(); ++m) {
        const ModuleIndex& module = index.Module(m);
        for (std::size_t i = 0; i < module.variables.size(); ++i) {
            const VariableUse& use = module.variables[i];
            const QStringView name = module.Name(use);
            auto found = numbers.find(name);
            if (found == numbers.end()) {
                found = numbers.insert(name, int(variables.size()));
                variables.push_back({name.toString(), 0, 0, {}});
            }
            GameVariable& variable = variables[std::size_t(*found)];
            (use.access == VariableAccess::Read ? variable.reads : variable.writes) += 1;
            variable.uses.push_back({m, int(i)});
        }
    }
    std::sort(variables.begin(), variables.end(),
              [](const GameVariable& a, const GameVariable& b) { return a.name < b.name; });
    return variables;
}

int EditDistance(QStringView a, QStringView b, int limit)
{
    if (std::abs(a.size() - b.size()) > limit)
        return limit + 1;
    // One row of the table at a time; a row whose least entry passes the limit ends it.
    std::vector<int> row(std::size_t(b.size()) + 1);
    std::iota(row.begin(), row.end(), 0);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        int least = row[0];
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int above = row[std::size_t(j)];
            row[std::size_t(j)] = std::min({above + 1, row[std::size_t(j) - 1] + 1,
                                            diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
            least = std::min(least, row[std::size_t(j)]);
        }
        if (least > limit)
            return limit + 1;
    }
    return std::min(row.back(), limit + 1);
}

QString NearestWritten(const std::vector<GameVariable>& variables, QStringView name)
{
    constexpr int kLimit = 2;
    int best = kLimit + 1;
    const GameVariable* nearest = nullptr;
    for (const GameVariable& variable : variables) {
        if (variable.writes == 0 || variable.name == name)
            continue;
        const int distance = EditDistance(name, variable.name, std::min(kLimit, best));
        if (distance < best) {
            best = distance;
            nearest = &variable;
        }
    }
    return nearest ? nearest->name : QString();
}
