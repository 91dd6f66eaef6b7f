/*
 * Extends QApplication with a stored product name and icon; while the product name is empty,
 * productName() falls back to the application's display name.
 */
#include "dapplication.h"

namespace Dtk::Widget {

DApplication::DApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{ }

QString DApplication::productName() const
{
    return m_productName.isEmpty() ? applicationDisplayName() : m_productName;
}

void DApplication::setProductName(const QString &name)
{
    m_productName = name;
}

const QIcon &DApplication::productIcon() const
{
    return m_productIcon;
}

void DApplication::setProductIcon(const QIcon &icon)
{
    m_productIcon = icon;
}

} // namespace Dtk::Widget
