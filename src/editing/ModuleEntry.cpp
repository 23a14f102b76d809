#include "editing/ModuleEntry.h"

#include "editing/core/ProjectOutlines.h"
#include "workspace/Frame.h"
#include "workspace/ProjectEntry.h"
#include "workspace/Workspace.h"

void AddModuleText(IFrame& frame, const project& owner, FileFlag flag, const QString& name, StoredText text,
                   bool ownsFile)
{
    AddFileNode(frame.projectTree(), flag == FileFlag::Main ? owner.mainNode : owner.modulesNode, name);
    // An empty text declares nothing: the lists need no merge for it.
    if (text.LineCount() > 0)
        AddOutlineNames(frame.names(), OutlineEntries(text));
    frame.workspace().texts.AddText(owner.number, flag, name, std::move(text), ownsFile);
}
