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
    // One row of the table at a time, in a buffer this thread keeps; a row whose least entry
    // passes the limit ends it.
    thread_local std::vector<int> row;
    row.resize(std::size_t(b.size()) + 1);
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

int SuggestionDistance(qsizetype length)
{
    return length <= 2 ? 0 : length <= 5 ? 1 : 2;
}

namespace {

constexpr int kMostDeletions = 2;

// Calls `visit` with the hash of the name and of every form of it with up to `deletions`
// units deleted (some forms more than once).
template <class Visit>
void VisitForms(QStringView name, int deletions, Visit&& visit)
{
    thread_local QString buffer;
    visit(NameHash(name));
    const qsizetype n = name.size();
    if (deletions < 1 || n == 0)
        return;
    for (qsizetype i = 0; i < n; ++i) {
        buffer.resize(0);
        buffer += name.first(i);
        buffer += name.sliced(i + 1);
        visit(NameHash(buffer));
        if (deletions < 2)
            continue;
        for (qsizetype j = i + 1; j < n; ++j) {
            // Both units i and j deleted: the form above without its unit j - 1.
            QString& two = buffer;
            const QChar kept = two[j - 1];
            two.remove(j - 1, 1);
            visit(NameHash(two));
            two.insert(j - 1, kept);
        }
    }
}

} // namespace

WrittenNames::WrittenNames(const std::vector<GameVariable>& variables) : variables_(variables)
{
    for (std::size_t v = 0; v < variables.size(); ++v)
        if (variables[v].writes > 0)
            VisitForms(variables[v].name, kMostDeletions,
                       [this, v](std::uint32_t hash) { forms_.emplace_back(hash, int(v)); });
    std::sort(forms_.begin(), forms_.end());
    forms_.erase(std::unique(forms_.begin(), forms_.end()), forms_.end());
}

QString WrittenNames::Nearest(QStringView name) const
{
    const int limit = SuggestionDistance(name.size());
    if (limit == 0 || forms_.empty())
        return QString();
    // Two names within k edits share a form with at most k units deleted from each.
    int best = limit + 1;
    int nearest = -1;
    VisitForms(name, limit, [&](std::uint32_t hash) {
        auto it = std::lower_bound(forms_.begin(), forms_.end(), std::pair<std::uint32_t, int>(hash, -1));
        for (; it != forms_.end() && it->first == hash; ++it) {
            const int v = it->second;
            const GameVariable& variable = variables_[std::size_t(v)];
            if (v == nearest || variable.name == name)
                continue;
            const int distance = EditDistance(name, variable.name, std::min(limit, best));
            if (distance < best || (distance == best && distance <= limit && v < nearest)) {
                best = distance;
                nearest = v;
            }
        }
    });
    return nearest >= 0 && best <= limit ? variables_[std::size_t(nearest)].name : QString();
}

QString NearestWritten(const std::vector<GameVariable>& variables, QStringView name)
{
    return WrittenNames(variables).Nearest(name);
}
