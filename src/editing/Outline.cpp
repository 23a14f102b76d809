/*
 * Hands ApplyOutline the window's function list, or null without a window; all the scanning
 * happens there.
 */
#include "editing/Outline.h"

#include "editing/OutlineTargets.h"
#include "editing/EditorWindow.h"

void BuildOutline(NameLists& names, const QStringList& lines, QTreeWidgetItem* node, EditorWindow* window,
                  const QString& select)
{
    ApplyOutline(&names, lines, node, window ? window->functionList : nullptr, select);
}
