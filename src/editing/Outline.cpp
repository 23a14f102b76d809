#include "editing/Outline.h"

void BuildOutline(NameLists&, const QStringList&, QTreeWidgetItem*, TForm2*, const QString&)
{
}
