#include "editing/ModuleEntry.h"

#include "editing/Outline.h"
#include "workspace/Frame.h"
#include "workspace/ProjectEntry.h"
#include "workspace/Workspace.h"

void AddModuleText(IFrame& frame, const project& owner, QTreeWidgetItem* section, const QString& name,
                   QStringList lines, bool ownsFile)
{
    AddFileNode(frame.projectTree(), section, name);
    // An empty text declares nothing: the lists need no merge for it.
    if (!lines.isEmpty())
        BuildOutline(frame.names(), lines);
    frame.workspace().texts.push_back(memtext{std::move(lines), name, owner.number, ownsFile});
}
