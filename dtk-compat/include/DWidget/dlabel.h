#pragma once

#include <QLabel>

namespace Dtk::Widget {

// The tool kit's label: a QLabel.
class DLabel : public QLabel
{
    Q_OBJECT
public:
    explicit DLabel(QWidget *parent = nullptr, Qt::WindowFlags f = Qt::WindowFlags());
    DLabel(const QString &text, QWidget *parent = nullptr);
};

} // namespace Dtk::Widget
