/*
 * Builds the modal About dialog at a fixed 406 by 281 size: a logo, the application title in bold,
 * the version text, a link that opens the user guide through the platform, and an OK button that
 * accepts the dialog. Every widget is placed by absolute geometry and parented to the dialog. The
 * finished dialog is then fitted to its screen.
 */
#include "app/AboutBox.h"

#include "app/LinkLabel.h"
#include "app/Pictures.h"
#include "app/ProductInfo.h"
#include "app/UserGuide.h"
#include "platform/Platform.h"
#include "platform/ScreenFit.h"

#include <QLabel>
#include <QPushButton>

namespace app {

AboutBox::AboutBox(platform::Platform& platform, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      platform_(platform)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("关于软件"));
    setModal(true);
    setFixedSize(406, 281);

    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("Image1"));
    logo->setGeometry(24, 40, 117, 115);
    // The geometry is set first, so the picture is made for the label's 117 by 115 size.
    logo->setPixmap(logoPicture(logo->size()));

    auto* name = new QLabel(kApplicationTitle, this);
    name->setObjectName(QStringLiteral("bsSkinStdLabel1"));
    name->setGeometry(160, 50, 230, 24);
    QFont bold = name->font();
    bold.setBold(true);
    bold.setPixelSize(16);
    name->setFont(bold);

    auto* version = new QLabel(kVersionText, this);
    version->setObjectName(QStringLiteral("bsSkinStdLabel2"));
    version->setGeometry(160, 86, 230, 22);

    auto* siteLabel = new QLabel(QStringLiteral("使用说明："), this);
    siteLabel->setObjectName(QStringLiteral("bsSkinStdLabel3"));
    siteLabel->setGeometry(160, 120, 70, 22);
    auto* link = new LinkLabel(QStringLiteral("QuorvinXvid 使用说明"), this);
    link->setObjectName(QStringLiteral("bsSkinLinkLabel1"));
    link->setGeometry(226, 120, 176, 22);
    connect(link, &LinkLabel::activated, this, [this] { openUserGuide(platform_); });

    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("bsSkinButton1"));
    ok->setGeometry(163, 232, 80, 28);
    // As the default button, OK is pressed by Enter anywhere in the dialog.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &AboutBox::bsSkinButton1Click);
    // Runs only after every child is placed, with the fixed size as the size to fit.
    platform::fitSizeOnScreen(*this, size(), screen());
}

void AboutBox::bsSkinButton1Click()
{
    accept();
}

}  // namespace app
