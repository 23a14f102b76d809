#include "editing/ModuleEntry.h"

#include "editing/Frame.h"
#include "editing/core/ProjectOutlines.h"
#include "workspace/ProjectEntry.h"
#include "workspace/Workspace.h"

void AddModuleText(IFrame& frame, const project& owner, FileFlag flag, const QString& name, StoredText text,
                   bool ownsFile)
{
    // An empty text declares nothing: the lists need no merge for it.
    if (text.LineCount() > 0)
        AddOutlineNames(frame.names(), OutlineEntries(text));
    frame.workspace().texts.AddText(owner.number, flag, name, std::move(text), ownsFile);
}
