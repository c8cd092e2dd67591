// What a user sees of the main window, the About box and the Options
// dialog, in the main skin and in the plain look (a SetSkin that names no
// skin): the drop-down lists open and closed, and whether the About box's
// link and a checked check box can be read.

#include "app/AboutBox.h"
#include "app/ApplicationIcon.h"
#include "app/MainWindow.h"
#include "app/SelectorComboBox.h"
#include "profiles/Categories.h"
#include "settings/OptionsDialog.h"
#include "support/IniText.h"
#include "support/NamedChild.h"
#include "support/RecordingPlatform.h"
#include "support/TempDir.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTest>

#include <climits>
#include <cmath>
#include <memory>

namespace {

// Relative luminance and contrast ratio as the WCAG define them.
double luminance(QColor colour)
{
    // Each 0–255 channel is scaled to 0–1 and linearised: at or below 0.03928 it is divided by
    // 12.92, above it the 2.4 power curve applies. White gives a luminance of 1, black 0.
    auto channel = [](double value) {
        value /= 255.0;
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.red()) + 0.7152 * channel(colour.green()) + 0.0722 * channel(colour.blue());
}

// The contrast between the commonest colour of `image`, its ground, and the
// colour that stands out most from it, its ink.
double inkContrast(const QImage& image)
{
    // Alpha is forced to 255, so pixels that differ only in transparency count as one colour.
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    // The ground is the colour with the most pixels. On a tie, the first one met in QHash's order
    // wins.
    QRgb ground = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    }
    const double groundLuminance = luminance(QColor(ground));
    // best starts at 1, the ratio of a colour with itself, so an image of a single colour scores
    // 1. White ink on a black ground gives (1 + 0.05) / (0 + 0.05) = 21, the highest ratio.
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double ink = luminance(QColor(it.key()));
        best = std::max(best, (std::max(ink, groundLuminance) + 0.05) / (std::min(ink, groundLuminance) + 0.05));
    }
    return best;
}

// Measurements of one combo box's opened popup, filled in by openAndMeasure.
struct OpenList {
    int lowestRow = 0;  // the heights of the rows shown
    int highestRow = 0;
    int visibleRows = 0;
    bool scrolls = false;
    int entriesWidth = 0;   // what the widest entry needs
    int viewportWidth = 0;  // what the list gives it
    int strip = 0;          // the popup's width beside the list and its frame
};

OpenList openAndMeasure(QComboBox* combo)
{
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    OpenList seen;
    // lowestRow starts at INT_MAX so that the first visible row sets it. If no row is visible, it
    // stays at INT_MAX.
    seen.lowestRow = INT_MAX;
    for (int row = 0; row < combo->count(); ++row) {
        const QRect shown = list->visualRect(list->model()->index(row, 0));
        // Rows lying only partly inside the viewport are skipped, so visibleRows counts whole rows
        // only.
        if (!list->viewport()->rect().contains(shown))
            continue;
        ++seen.visibleRows;
        seen.lowestRow = std::min(seen.lowestRow, shown.height());
        seen.highestRow = std::max(seen.highestRow, shown.height());
    }
    seen.scrolls = list->verticalScrollBar()->maximum() > 0;
    seen.entriesWidth = list->sizeHintForColumn(0);
    seen.viewportWidth = list->viewport()->width();
    auto* popup = qobject_cast<QFrame*>(list->parentWidget());
    // strip is the width of the popup frame's contents not taken by the list. It is -1 when the
    // list's parent is not a QFrame.
    seen.strip = popup ? popup->contentsRect().width() - list->width() : -1;
    combo->hidePopup();
    return seen;
}

// The room the closed box has for its text: the edit field right of the
// icon and the 6 pixels that both looks keep beside it.
int textRoom(const QComboBox* combo)
{
    // The style option is rebuilt the way the closed box paints itself, so the edit-field
    // rectangle matches what is drawn. The icon's width and the 6 pixels are then taken off it.
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = false;
    option.currentIcon = combo->itemIcon(combo->currentIndex());
    option.iconSize = combo->iconSize();
    option.currentText = combo->currentText();
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    return field.width() - combo->iconSize().width() - 6;
}

}  // namespace

// Each test with a _data slot runs once for each look that addLooks lists.
class LookTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void openListsShowFixedRowsAndScrollTheRest_data() { addLooks(); }
    void openListsShowFixedRowsAndScrollTheRest();
    void everyOpenProfileListShowsWholeCaptions_data() { addLooks(); }
    void everyOpenProfileListShowsWholeCaptions();
    void theClosedProfileSelectorKeepsEveryExtension_data() { addLooks(); }
    void theClosedProfileSelectorKeepsEveryExtension();
    void theAboutLinkCanBeRead_data() { addLooks(); }
    void theAboutLinkCanBeRead();
    void aCheckedCheckBoxShowsAReadableTick_data() { addLooks(); }
    void aCheckedCheckBoxShowsAReadableTick();
    void theProgramIconHasASharpPictureForEveryCommonSize();

private:
    // The SetSkin values written to option.ini. startWindow checks that 0 gives main skin index 0
    // and 5 gives -1, the plain look.
    static void addLooks()
    {
        QTest::addColumn<QString>("setSkin");
        QTest::newRow("Office2010_Black") << QStringLiteral("0");
        QTest::newRow("plain") << QStringLiteral("5");
    }
    // The main window, started with SetSkin from the test's row, and shown.
    void startWindow();
    template <typename Widget>
    Widget* find(QWidget* in, const char* name) const
    {
        return testsupport::namedChild<Widget>(*in, name);
    }
    app::SelectorComboBox* categorySelector() const
    {
        return find<app::SelectorComboBox>(window_.get(), "bsSkinOfficeComboBox2");
    }
    app::SelectorComboBox* profileSelector() const
    {
        return find<app::SelectorComboBox>(window_.get(), "bsSkinOfficeComboBox1");
    }

    std::unique_ptr<testsupport::TempDir> dir_;
    std::unique_ptr<testsupport::RecordingPlatform> platform_;
    std::unique_ptr<app::MainWindow> window_;
};

void LookTest::init()
{
    // The application style sheet is cleared before any window exists, so a skin applied in one
    // test cannot colour the next.
    qApp->setStyleSheet(QString());
    dir_ = std::make_unique<testsupport::TempDir>();
    platform_ = std::make_unique<testsupport::RecordingPlatform>(dir_->path());
}

void LookTest::cleanup()
{
    // The window goes before the platform it was built on, and the platform before its folder, in
    // the reverse of their creation.
    window_.reset();
    platform_.reset();
    dir_.reset();
    qApp->setStyleSheet(QString());
}

void LookTest::startWindow()
{
    QFETCH(QString, setSkin);
    // option.ini is written before MainWindow is built, and the skin index is checked right after
    // construction, so the window reads the skin as it is made.
    testsupport::writeText(platform_->executableFolder() + QStringLiteral("/option.ini"),
                           QStringLiteral("[Skin]\nSetSkin=%1\n").arg(setSkin));
    window_ = std::make_unique<app::MainWindow>(*platform_);
    QCOMPARE(window_->mainSkin().index(), setSkin == QStringLiteral("0") ? 0 : -1);
    window_->show();
}

void LookTest::openListsShowFixedRowsAndScrollTheRest()
{
    startWindow();

    // The category list shows 8 rows of 50 pixels and scrolls the rest.
    const OpenList categories = openAndMeasure(categorySelector());
    QCOMPARE(categories.lowestRow, 50);
    QCOMPARE(categories.highestRow, 50);
    QCOMPARE(categories.visibleRows, 8);
    QVERIFY(categories.scrolls);

    categorySelector()->setIndexNotifying(8);  // iPhone视频: 15 profiles
    const OpenList profiles = openAndMeasure(profileSelector());
    QCOMPARE(profiles.lowestRow, 60);
    QCOMPARE(profiles.highestRow, 60);
    QCOMPARE(profiles.visibleRows, 4);
    QVERIFY(profiles.scrolls);

    categorySelector()->setIndexNotifying(0);
    profileSelector()->setIndexNotifying(2);  // row profile 102: the 27 frame sizes
    auto* frameSizes = find<QComboBox>(window_.get(), "bsSkinComboBox1");
    QCOMPARE(frameSizes->count(), 27);
    const OpenList presets = openAndMeasure(frameSizes);
    QCOMPARE(presets.visibleRows, 8);
    QVERIFY(presets.scrolls);

    // In all three popups the widest entry must fit the viewport, so no caption is cut. A strip of
    // 0 means the list fills the popup's whole width.
    for (const OpenList& list : {categories, profiles, presets}) {
        QVERIFY2(list.entriesWidth <= list.viewportWidth,
                 qPrintable(QStringLiteral("%1 > %2").arg(list.entriesWidth).arg(list.viewportWidth)));
        QCOMPARE(list.strip, 0);  // the list fills its popup
    }
}

void LookTest::everyOpenProfileListShowsWholeCaptions()
{
    startWindow();
    // Every category is tried, since each one fills the profile selector with its own list.
    for (int category = 0; category < int(profiles::categories().size()); ++category) {
        categorySelector()->setIndexNotifying(category);
        const OpenList list = openAndMeasure(profileSelector());
        QVERIFY2(
            list.entriesWidth <= list.viewportWidth,
            qPrintable(QStringLiteral("category %1: %2 > %3").arg(category).arg(list.entriesWidth).arg(list.viewportWidth)));
    }
}

void LookTest::theClosedProfileSelectorKeepsEveryExtension()
{
    startWindow();
    app::SelectorComboBox* selector = profileSelector();
    int cut = 0;
    for (int category = 0; category < int(profiles::categories().size()); ++category) {
        categorySelector()->setIndexNotifying(category);
        for (int profile = 0; profile < selector->count(); ++profile) {
            selector->setCurrentIndex(profile);
            const QString caption = selector->itemText(profile);
            const QString extension = caption.mid(caption.lastIndexOf(QStringLiteral("(*")));
            // boxText is what the closed box shows. It may be shortened, but it must end with the
            // caption's extension, taken from its last "(*", and fit within textRoom.
            const QString shown = selector->boxText();
            QVERIFY2(shown.endsWith(extension), qPrintable(shown));
            QVERIFY2(selector->fontMetrics().horizontalAdvance(shown) <= textRoom(selector), qPrintable(shown));
            // A shortened caption puts the whole caption in wholeTextTip; a caption shown whole
            // has no tip.
            if (shown != caption) {
                ++cut;
                QCOMPARE(selector->wholeTextTip(), caption);
            } else {
                QCOMPARE(selector->wholeTextTip(), QString());
            }
        }
    }
    // The longest captions, such as "iPad 1080P FHD全高清晰视频MPEG-4(*.mp4)",
    // do not fit the box.
    QVERIFY(cut > 0);
}

void LookTest::theAboutLinkCanBeRead()
{
    startWindow();
    app::AboutBox& about = window_->aboutBox();
    about.show();
    auto* link = find<QLabel>(&about, "bsSkinLinkLabel1");
    // Only the link's rectangle is grabbed, so the commonest colour there is its ground and the
    // link text is the ink.
    const QImage seen = about.grab(link->geometry()).toImage();
    about.hide();
    const double contrast = inkContrast(seen);
    // 4.5 is the WCAG minimum contrast for normal text.
    QVERIFY2(contrast >= 4.5, qPrintable(QString::number(contrast)));
}

void LookTest::aCheckedCheckBoxShowsAReadableTick()
{
    startWindow();
    settings::OptionsDialog& options = window_->optionsDialog();
    auto* box = find<QCheckBox>(&options, "bsSkinCheckRadioBox8");
    box->setChecked(true);
    options.show();
    QStyleOptionButton option;
    option.initFrom(box);
    // Inside the indicator's border: its fill and, when checked, the tick.
    const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).adjusted(2, 2, -2, -2);
    const QImage seen = box->grab(indicator).toImage();
    options.hide();
    const double contrast = inkContrast(seen);
    // 3.0 is the WCAG minimum contrast for graphical parts of a control.
    QVERIFY2(contrast >= 3.0, qPrintable(QString::number(contrast)));
}

void LookTest::theProgramIconHasASharpPictureForEveryCommonSize()
{
    const QIcon icon = app::applicationIcon();
    const QList<QSize> sizes = icon.availableSizes();
    // Each common square size must be listed by the icon and come out at exactly that size with an
    // opaque centre pixel.
    for (int side : {16, 24, 32, 48, 64, 128, 256}) {
        QVERIFY2(sizes.contains(QSize(side, side)), qPrintable(QString::number(side)));
        // Drawn, not empty: the middle of the tile is opaque.
        const QImage picture = icon.pixmap(side, side).toImage();
        QCOMPARE(picture.size(), QSize(side, side));
        QCOMPARE(qAlpha(picture.pixel(side / 2, side / 2)), 255);
    }
}

QTEST_MAIN(LookTest)
#include "LookTest.moc"
