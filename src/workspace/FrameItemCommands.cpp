// The frame's item commands (modules and content) and the project tree's events.
#include "workspace/Unit1.h"

void TForm1::N8Click()
{
}

void TForm1::N5Click()
{
}

void TForm1::N9Click()
{
}

void TForm1::N17Click()
{
}

void TForm1::RzTreeView1KeyUp(int, Qt::KeyboardModifiers)
{
}

void TForm1::RzTreeView1Click()
{
}

void TForm1::RzTreeView1DblClick()
{
}

void TForm1::RzTreeView1NodeContextMenu(QTreeWidgetItem*)
{
}
