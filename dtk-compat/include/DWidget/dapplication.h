#pragma once

#include <QApplication>
#include <QIcon>

namespace Dtk::Widget {

// The application object of the deepin tool kit: a QApplication with a product identity.
class DApplication : public QApplication
{
    Q_OBJECT
public:
    DApplication(int &argc, char **argv);

    // The product name shown in dialogs; falls back to the application display name.
    QString productName() const;
    void setProductName(const QString &name);

    const QIcon &productIcon() const;
    void setProductIcon(const QIcon &icon);

private:
    QString m_productName;
    QIcon m_productIcon;
};

} // namespace Dtk::Widget
