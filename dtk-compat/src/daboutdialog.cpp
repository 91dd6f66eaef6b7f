/*
 * Builds a fixed-size About dialog whose constructor creates every label up front; the setters
 * then only change text, pixmaps or visibility. The product name, version, description and licence
 * have no copy of their own: the labels hold them and the getters read them back. The website and
 * acknowledgement texts are composed from stored fields, so their setters save the field and
 * rebuild the label, which lets the website name and link arrive in either order.
 */
#include "daboutdialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace Dtk::Widget {

namespace {

constexpr int DialogWidth = 540;
constexpr int DialogHeight = 290;
constexpr int LogoSize = 128;
// Fits the right column: 540 less 20 of side margins leaves 520, of which three fifths is about
// 312 before spacing, the 10 pixel inner margin and a scroll bar.
constexpr int DescriptionWidth = 280;
const QString OpenSourceText = QStringLiteral("开源软件");

// The label starts without a parent; adding it to a layout already installed on a widget makes
// that widget its owner.
QLabel *addCaption(QVBoxLayout *layout, const QString &text)
{
    auto *caption = new QLabel(text);
    QFont font = caption->font();
    font.setPixelSize(12);
    caption->setFont(font);
    // The grey is in the caption's own palette, so a label styled after it takes it along.
    QPalette palette = caption->palette();
    // Sets the colour for all colour groups from the palette at construction, so a later palette
    // change does not alter it.
    palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
    caption->setPalette(palette);
    caption->setContentsMargins(0, 8, 0, 2);
    layout->addWidget(caption);
    return caption;
}

QLabel *addEntry(QVBoxLayout *layout, const QString &objectName)
{
    auto *label = new QLabel;
    label->setObjectName(objectName);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(label);
    return label;
}

// Wraps a widget so that long content scrolls vertically inside the fixed dialog. The area takes
// ownership of the widget, whose layout must already be set.
QScrollArea *scrollArea(QWidget *widget)
{
    auto *area = new QScrollArea;
    area->setWidget(widget);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->viewport()->setAutoFillBackground(false);
    // Has to follow setWidget(), which turns the background fill on.
    widget->setAutoFillBackground(false);
    return area;
}

} // namespace

DAboutDialog::DAboutDialog(QWidget *parent)
    : QDialog(parent)
{
    setFixedSize(DialogWidth, DialogHeight);

    auto *left = new QVBoxLayout;
    m_logoLabel = new QLabel;
    m_logoLabel->setAlignment(Qt::AlignCenter);
    left->addWidget(m_logoLabel);
    m_productNameLabel = new QLabel;
    m_productNameLabel->setObjectName(QStringLiteral("ProductNameLabel"));
    m_productNameLabel->setTextFormat(Qt::PlainText);
    m_productNameLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_productNameLabel->setWordWrap(true);
    QFont nameFont = m_productNameLabel->font();
    nameFont.setPixelSize(18);
    nameFont.setWeight(QFont::DemiBold);
    m_productNameLabel->setFont(nameFont);
    left->addWidget(scrollArea(m_productNameLabel));
    m_companyLogoLabel = new QLabel;
    m_companyLogoLabel->setAlignment(Qt::AlignCenter);
    // An explicit hide survives the showing of the dialog, so no empty row appears until a logo is
    // set.
    m_companyLogoLabel->hide();
    left->addWidget(m_companyLogoLabel);

    auto *entries = new QWidget;
    auto *right = new QVBoxLayout(entries);
    right->setSpacing(0);
    right->setContentsMargins(0, 0, 10, 0);
    addCaption(right, QStringLiteral("版本"));
    m_versionLabel = addEntry(right, QStringLiteral("VersionLabel"));
    m_versionLabel->setTextFormat(Qt::PlainText);
    m_websiteCaption = addCaption(right, QStringLiteral("主页"));
    m_websiteLabel = addEntry(right, QStringLiteral("WebsiteLabel"));
    m_websiteLabel->setOpenExternalLinks(true);
    // Replaces the select-only flags from addEntry(), under which links could not be clicked.
    m_websiteLabel->setTextInteractionFlags(Qt::TextBrowserInteraction);
    addCaption(right, QStringLiteral("描述"));
    m_descriptionLabel = addEntry(right, QStringLiteral("DescriptionLabel"));
    m_descriptionLabel->setTextFormat(Qt::PlainText);
    m_descriptionLabel->setFixedWidth(DescriptionWidth);
    m_acknowledgementCaption = addCaption(right, QStringLiteral("鸣谢"));
    m_acknowledgementLabel = addEntry(right, QString());
    m_acknowledgementLabel->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // External opening stays off for this label, so a click arrives here as a signal; the link
    // target is dropped.
    connect(m_acknowledgementLabel, &QLabel::linkActivated, this, &DAboutDialog::licenseActivated);
    m_licenseCaption = addCaption(right, QStringLiteral("协议"));
    m_licenseLabel = addEntry(right, QStringLiteral("LicenseLabel"));
    right->addStretch();

    auto *mainContent = new QWidget;
    auto *columns = new QHBoxLayout(mainContent);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->addLayout(left, 2);
    columns->addWidget(scrollArea(entries), 3);

    auto *contentLayout = new QVBoxLayout(this);
    contentLayout->setContentsMargins(10, 20, 10, 10);
    contentLayout->addWidget(mainContent);

    // These calls dereference the labels, so they come last; they leave the website and licence
    // entries hidden until they get text.
    updateWebsite();
    updateAcknowledgement();
    setLicense(QString());
}

QString DAboutDialog::productName() const
{
    return m_productNameLabel->text();
}

QString DAboutDialog::version() const
{
    return m_versionLabel->text();
}

QString DAboutDialog::description() const
{
    return m_descriptionLabel->text();
}

QString DAboutDialog::license() const
{
    return m_licenseLabel->text();
}

void DAboutDialog::setLicenseEnabled(bool enabled)
{
    m_licenseEnabled = enabled;
    updateAcknowledgement();
}

void DAboutDialog::setProductIcon(const QIcon &icon)
{
    // Rendered once for the current scale: at a ratio of 2, up to 256 device pixels a side.
    m_logoLabel->setPixmap(icon.pixmap(QSize(LogoSize, LogoSize), devicePixelRatioF()));
}

void DAboutDialog::setProductName(const QString &name)
{
    m_productNameLabel->setText(name);
}

void DAboutDialog::setVersion(const QString &version)
{
    m_versionLabel->setText(version);
}

void DAboutDialog::setDescription(const QString &description)
{
    m_descriptionLabel->setText(description);
}

void DAboutDialog::setLicense(const QString &license)
{
    m_licenseLabel->setText(license);
    m_licenseCaption->setVisible(!license.isEmpty());
    m_licenseLabel->setVisible(!license.isEmpty());
}

void DAboutDialog::setWebsiteName(const QString &name)
{
    m_websiteName = name;
    updateWebsite();
}

void DAboutDialog::setWebsiteLink(const QString &link)
{
    m_websiteLink = link;
    updateWebsite();
}

void DAboutDialog::setCompanyLogo(const QPixmap &logo)
{
    m_companyLogoLabel->setPixmap(logo);
    m_companyLogoLabel->setVisible(!logo.isNull());
}

void DAboutDialog::setAcknowledgementVisible(bool visible)
{
    m_acknowledgementCaption->setVisible(visible);
    m_acknowledgementLabel->setVisible(visible);
}

void DAboutDialog::updateWebsite()
{
    const QString name = m_websiteName.toHtmlEscaped();
    // Both values go into one arg() call, so a percent escape in the link, such as %1F, is not
    // mistaken for a placeholder and filled with the name.
    m_websiteLabel->setText(m_websiteLink.isEmpty()
                                ? name
                                : QStringLiteral("<a href=\"%1\">%2</a>").arg(m_websiteLink.toHtmlEscaped(), name));
    // Only the name decides visibility: a link without a name stays hidden.
    m_websiteCaption->setVisible(!m_websiteName.isEmpty());
    m_websiteLabel->setVisible(!m_websiteName.isEmpty());
}

void DAboutDialog::updateAcknowledgement()
{
    const QString openSource
        = m_licenseEnabled ? QStringLiteral("<a href=\"license\">%1</a>").arg(OpenSourceText) : OpenSourceText;
    m_acknowledgementLabel->setText(QStringLiteral("衷心感谢所使用的%1。").arg(openSource));
}

} // namespace Dtk::Widget
