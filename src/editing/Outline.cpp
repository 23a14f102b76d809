#include "editing/Outline.h"

#include "editing/OutlineTargets.h"
#include "editing/Unit2.h"

void BuildOutline(NameLists& names, const QStringList& lines, QTreeWidgetItem* node, TForm2* window,
                  const QString& select)
{
    ApplyOutline(&names, lines, node, window ? window->RzImageComboBox1 : nullptr, select);
}
