// The frame's item commands (modules and content) and the project tree's events.
#include "workspace/Unit1.h"

#include "workspace/ProjectItems.h"

void TForm1::N8Click()
{
    CreateModule(*this);
}

void TForm1::N5Click()
{
    AddModuleFile(*this);
}

void TForm1::N9Click()
{
    AddContentFile(*this);
}

void TForm1::N17Click()
{
    RemoveSelectedItem(*this);
}

// TreeKeyUp is given the key alone; the modifiers held with it are not passed on.
void TForm1::RzTreeView1KeyUp(int key, Qt::KeyboardModifiers)
{
    TreeKeyUp(*this, key);
}

void TForm1::RzTreeView1Click()
{
    TreeClick(*this);
}

void TForm1::RzTreeView1DblClick()
{
    TreeDblClick(*this);
}

// The menu entries named here go to PreparePopup with the clicked node, so that it can set them
// before the menu is used.
void TForm1::RzTreeView1NodeContextMenu(QTreeWidgetItem* node)
{
    PreparePopup(*this, node, {N1, N11, N12, N15, N17});
}
