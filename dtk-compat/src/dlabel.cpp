/*
 * A QLabel in the Dtk::Widget namespace whose constructors only forward their arguments.
 */
#include "dlabel.h"

namespace Dtk::Widget {

DLabel::DLabel(QWidget *parent, Qt::WindowFlags f)
    : QLabel(parent, f)
{ }

DLabel::DLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{ }

} // namespace Dtk::Widget
