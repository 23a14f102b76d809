#pragma once

class QLabel;
class QVBoxLayout;
class QWidget;

// The body of a child window with a search field: a column without margins or spacing on a new
// widget of `parent`, headed by the "Поиск" label, which `label` receives. The window puts the
// field and the rest below it and takes the column's widget as its own.
QVBoxLayout* SearchColumn(QWidget* parent, QLabel*& label);
