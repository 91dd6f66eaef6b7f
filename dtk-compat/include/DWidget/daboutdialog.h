#pragma once

#include <QDialog>
#include <QIcon>
#include <QPixmap>

class QLabel;

namespace Dtk::Widget {

// The tool kit's About dialog, 540 × 290: icon, product name and company logo on the left;
// on the right, in one vertical box layout, the captioned version ("VersionLabel"), website
// ("WebsiteLabel"), description ("DescriptionLabel"), acknowledgement and licence
// ("LicenseLabel") entries. The product name label is "ProductNameLabel".
class DAboutDialog : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString productName READ productName WRITE setProductName)
    Q_PROPERTY(QString version READ version WRITE setVersion)
    Q_PROPERTY(QString description READ description WRITE setDescription)
    Q_PROPERTY(QString license READ license WRITE setLicense)

public:
    explicit DAboutDialog(QWidget *parent = nullptr);

    QString productName() const;
    QString version() const;
    QString description() const;
    QString license() const;

    // Makes "开源软件" in the acknowledgement a link that emits licenseActivated().
    void setLicenseEnabled(bool enabled);

public Q_SLOTS:
    void setProductIcon(const QIcon &icon);
    void setProductName(const QString &name);
    void setVersion(const QString &version);
    void setDescription(const QString &description);
    // An empty licence hides the entry with its caption.
    void setLicense(const QString &license);
    // The website entry shows while it has a name; the name links to the website link.
    void setWebsiteName(const QString &name);
    void setWebsiteLink(const QString &link);
    void setCompanyLogo(const QPixmap &logo);
    void setAcknowledgementVisible(bool visible);

Q_SIGNALS:
    void licenseActivated();

private:
    void updateWebsite();
    void updateAcknowledgement();

    QLabel *m_logoLabel;
    QLabel *m_productNameLabel;
    QLabel *m_companyLogoLabel;
    QLabel *m_versionLabel;
    QLabel *m_websiteCaption;
    QLabel *m_websiteLabel;
    QLabel *m_descriptionLabel;
    QLabel *m_acknowledgementCaption;
    QLabel *m_acknowledgementLabel;
    QLabel *m_licenseCaption;
    QLabel *m_licenseLabel;
    QString m_websiteName;
    QString m_websiteLink;
    bool m_licenseEnabled = false;
};

} // namespace Dtk::Widget
