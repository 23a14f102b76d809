/*
 * Sets up a bare column on a new child widget; the caller reaches that widget again through the
 * returned layout's parentWidget().
 */
#include "editing/SearchColumn.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

QVBoxLayout* SearchColumn(QWidget* parent, QLabel*& label)
{
    auto* body = new QWidget(parent);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    label = new QLabel(QStringLiteral("Поиск"), body);
    label->setFixedHeight(13);
    column->addWidget(label);
    return column;
}
