/*
 * Answers two commands on the name at the caret: open its declaration, or list the places that
 * refer to it. Both first get the caret's place together with an index brought up to date, and
 * give up quietly when either is lacking. A name that leads nowhere is reported in the status line
 * instead.
 */
#include "editing/LocationLinks.h"

#include "editing/EditorWindow.h"
#include "editing/IndexKeeper.h"
#include "editing/PlaceListWindow.h"
#include "platform/CodeEditor.h"
#include "editing/Frame.h"
#include "workspace/Workspace.h"

#include <QTreeWidget>

namespace {

// The name (dotted, as calls write "t.m") under or just before the caret.
QString CallNameAt(const QString& line, int column)
{
    const auto isNamePart = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u':'; };
    // Clamping keeps a caret beyond the line's end inside the text. In "x = t.m(1)" column 7, just
    // after the m, walks back to 4 and stays at 7, giving "t.m".
    int from = std::clamp(column, 0, int(line.size()));
    int to = from;
    while (from > 0 && isNamePart(line.at(from - 1)))
        --from;
    while (to < line.size() && isNamePart(line.at(to)))
        ++to;
    return line.mid(from, to - from);
}

struct CaretPlace {
    IndexKeeper::Snapshot index;
    int module = -1;
    int line = 0;
    int column = 0;
};

CaretPlace PlaceOfCaret(IFrame& frame, EditorWindow& window)
{
    CaretPlace place;
    IndexKeeper* keeper = frame.indexKeeper();
    if (!keeper)
        return place;
    // Pending edits are indexed first, so the caret's line and column match the spans the index
    // holds.
    place.index = keeper->Current(window.Tag);
    if (!place.index)
        return place;
    place.module = place.index->ModuleNumber(window.Caption());
    place.line = window.editor->CaretY() - 1;
    place.column = window.editor->CaretX() - 1;
    return place;
}

} // namespace

bool GoToDeclaration(IFrame& frame, EditorWindow& window)
{
    const CaretPlace place = PlaceOfCaret(frame, window);
    if (!place.index || place.module < 0)
        return false;
    // The snapshot in place keeps this reference valid even if the keeper takes a newer index.
    const ReferenceIndex& index = *place.index;
    // A location reference wins over a function name: when its location is missing, the search
    // ends here.
    if (const std::optional<QString> name = index.LocationNameAt(place.module, place.line, place.column)) {
        const std::span<const DeclRef> found = index.Locations(*name);
        if (found.empty()) {
            frame.ShowStatus(QStringLiteral("Нет локации \"%1\"").arg(*name));
            return false;
        }
        // With several declarations of one name, the first is opened.
        const DeclRef at = found.front();
        return OpenPlace(frame, window.Tag, index.ModuleName(at.module), index.LocationAt(at).span.line,
                         index.LocationAt(at).span.column);
    }
    const QString callName = CallNameAt(window.editor->Line(place.line), place.column);
    // An empty name, as between two spaces, gives an empty span without asking the index.
    const std::span<const DeclRef> functions = callName.isEmpty() ? std::span<const DeclRef>() : index.Functions(callName);
    if (functions.empty()) {
        frame.ShowStatus(QStringLiteral("Здесь нет ни ссылки на локацию, ни имени функции"));
        return false;
    }
    const DeclRef at = functions.front();
    return OpenPlace(frame, window.Tag, index.ModuleName(at.module), index.FunctionAt(at).span.line,
                     index.FunctionAt(at).span.column);
}

bool ShowUses(IFrame& frame, EditorWindow& window)
{
    const CaretPlace place = PlaceOfCaret(frame, window);
    if (!place.index || place.module < 0)
        return false;
    const ReferenceIndex& index = *place.index;
    const std::optional<QString> name = index.LocationNameAt(place.module, place.line, place.column);
    if (!name) {
        frame.ShowStatus(QStringLiteral("Здесь нет ссылки на локацию"));
        return false;
    }
    std::vector<PlaceListWindow::Row> rows;
    for (const LocationUse& use : index.References(*name))
        rows.push_back({{index.UseText(use, 0)}, index.ModuleName(use.module), use.span.line, use.span.column});

    // An open list of uses is filled again rather than joined by a second one.
    PlaceListWindow* uses = FindPlaceList(frame, PlaceListWindow::Kind::Uses);
    if (!uses)
        uses = new PlaceListWindow(frame, PlaceListWindow::Kind::Uses, {QStringLiteral("Место")});
    // The caption must take the row count before the rows are moved away below.
    uses->setWindowTitle(UsesCaption(*name, int(rows.size())));
    // Rows name only their module, so the window carries the project number.
    uses->Tag = window.Tag;
    uses->SetRows(std::move(rows));
    frame.ShowPanelPage(uses, uses->windowTitle());
    uses->list->setFocus();
    return true;
}

QString UsesCaption(const QString& name, int count)
{
    return QStringLiteral("Кто ведёт к \"%1\": %2").arg(name).arg(count);
}
