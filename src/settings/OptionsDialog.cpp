/*
 * Builds the Options controls in code, fills them from the option file, and on OK passes the
 * snapshot in stored_ and the current choices to changedChoices before writing. Each user handler
 * runs through runHandler_, so an error it throws reaches the application's error display.
 * choices() turns the controls into an OptionChoices, and the getters at the end read the controls
 * directly.
 */
#include "settings/OptionsDialog.h"

#include "platform/ScreenFit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace settings {

namespace {

// Sets the Qt object name so each control can be found under its form name, and returns the widget
// so creating and naming fit in one expression.
template <typename Widget>
Widget* named(Widget* widget, const char* objectName)
{
    widget->setObjectName(QLatin1String(objectName));
    return widget;
}

QGroupBox* group(QWidget* parent, const QString& caption, const QRect& place)
{
    auto* box = new QGroupBox(caption, parent);
    box->setGeometry(place);
    return box;
}

// Each radio button is a child of its group box, and Qt makes radio siblings mutually exclusive,
// so each box is its own one-of-many choice; top is the row inside the box, 24 pixels apart.
QRadioButton* radio(QGroupBox* box, const char* name, const QString& caption, int top)
{
    auto* button = named(new QRadioButton(caption, box), name);
    button->setGeometry(24, top, 300, 22);
    return button;
}

}  // namespace

// CustomizeWindowHint with only WindowTitleHint gives a title bar without the close button.
OptionsDialog::OptionsDialog(OptionFile file, HandlerRunner runHandler, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      file_(std::move(file)),
      runHandler_(std::move(runHandler))
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("选项"));
    setModal(true);
    setFixedSize(528, 471);
    // Must come before FormCreate: reading the file fills the controls through pointers that stay
    // null until buildControls runs.
    buildControls();
    platform::fitSizeOnScreen(*this, size(), screen());
    FormCreate();
}

void OptionsDialog::buildControls()
{
    QGroupBox* after = group(this, QStringLiteral("转换工作完成后"), {16, 10, 496, 124});
    openFolderRadio_ = radio(after, "bsSkinCheckRadioBox1", QStringLiteral("自动打开输出文件夹"), 24);
    powerOffRadio_ = radio(after, "bsSkinCheckRadioBox2", QStringLiteral("自动关闭计算机"), 48);
    playSoundRadio_ = radio(after, "bsSkinCheckRadioBox4", QStringLiteral(" 播放提示音乐"), 72);
    nothingRadio_ = radio(after, "bsSkinCheckRadioBox5", QStringLiteral("不进行任何操作"), 96);

    QGroupBox* existing = group(this, QStringLiteral("如果输出文件存在时"), {16, 140, 496, 76});
    overwriteRadio_ = radio(existing, "bsSkinCheckRadioBox3", QStringLiteral("直接覆盖输出文件"), 24);
    renameRadio_ = radio(existing, "bsSkinCheckRadioBox6", QStringLiteral("自动重命名输出文件"), 48);

    QGroupBox* parameters = group(this, QStringLiteral("转换参数"), {16, 222, 496, 80});
    auto* countLabel = new QLabel(QStringLiteral("同时进行转换的文件个数"), parameters);
    countLabel->setGeometry(24, 24, 170, 22);
    countSelector_ = named(new QComboBox(parameters), "bsSkinComboBox2");
    countSelector_->setGeometry(200, 24, 70, 22);
    countSelector_->setEditable(false);
    // Items are the texts "1" to kMaxFilesAtOnce; showOptions finds the stored count by this text
    // and filesAtOnce parses it back.
    for (int count = 1; count <= kMaxFilesAtOnce; ++count)
        countSelector_->addItem(QString::number(count));
    previewBox_ = named(new QCheckBox(QStringLiteral("转换时进行实时视频预览"), parameters), "bsSkinCheckRadioBox8");
    previewBox_->setGeometry(24, 50, 300, 22);
    multiFileBox_ = named(new QCheckBox(QStringLiteral("启用多线程模式   （同时进行转换的视频个数）"), parameters),
                          "bsSkinCheckRadioBox7");
    // Checked and hidden, so the user cannot turn multi-file mode off and choices() includes the
    // thread count.
    multiFileBox_->setChecked(true);
    multiFileBox_->setVisible(false);

    // On screen: idle, lower, lowest, normal.
    QGroupBox* cpu = group(this, QStringLiteral("转换时CPU利用方式"), {16, 308, 496, 120});
    idleRadio_ = radio(cpu, "bsSkinCheckRadioBox9", QStringLiteral("系统空闲时进行"), 22);
    lowerRadio_ = radio(cpu, "bsSkinCheckRadioBox11", QStringLiteral("较低优先级进行"), 46);
    lowestRadio_ = radio(cpu, "bsSkinCheckRadioBox10", QStringLiteral("最低优先级进行"), 70);
    normalRadio_ = radio(cpu, "bsSkinCheckRadioBox12", QStringLiteral("正常优先级进行"), 94);

    auto* ok = named(new QPushButton(QStringLiteral("确定"), this), "bsSkinButton6");
    ok->setGeometry(336, 436, 80, 28);
    ok->setDefault(true);
    auto* cancel = named(new QPushButton(QStringLiteral("取消"), this), "bsSkinButton1");
    cancel->setGeometry(428, 436, 80, 28);

    // Defaults until the file is read: open the output folder, rename, normal priority;
    // showOptions then overrides them.
    openFolderRadio_->setChecked(true);
    renameRadio_->setChecked(true);
    normalRadio_->setChecked(true);

    // Through runHandler_, an exception from writing on OK skips accept(), so the dialog stays
    // open.
    connect(ok, &QPushButton::clicked, this, [this] { runHandler_([this] { bsSkinButton6Click(); }); });
    connect(cancel, &QPushButton::clicked, this, [this] { runHandler_([this] { bsSkinButton1Click(); }); });
    connect(previewBox_, &QCheckBox::clicked, this, [this] { runHandler_([this] { bsSkinCheckRadioBox8Click(); }); });
    connect(multiFileBox_, &QCheckBox::clicked, this, [this] { runHandler_([this] { bsSkinCheckRadioBox7Click(); }); });
    connect(countSelector_, &QComboBox::activated, this, [this] { runHandler_([this] { bsSkinComboBox2Change(); }); });
}

void OptionsDialog::FormCreate()
{
    // Runs through runHandler_ like the buttons, so a failing read during construction reaches the
    // error display.
    runHandler_([this] { Button1Click(); });
}

void OptionsDialog::Button1Click()
{
    showOptions(readConversionOptions(file_));
    // The snapshot comes from the controls, not the file, so a value showOptions had to replace
    // (an unknown count shown as "1") is compared at OK as the user saw it.
    stored_ = choices();
}

void OptionsDialog::showOptions(const ConversionOptions& options)
{
    // findText gives -1 for a count not in the list, e.g. a stored "0", which falls back to index
    // 0, the text "1".
    const int countIndex = countSelector_->findText(options.threadCount);
    countSelector_->setCurrentIndex(countIndex < 0 ? 0 : countIndex);
    // Both arrays are indexed by the enum value, so their order must follow each enum's order, not
    // the screen's: the priority array lists lowest before lower, while the screen shows lower
    // first.
    QRadioButton* const afterDoneRadios[] = {openFolderRadio_, powerOffRadio_, playSoundRadio_, nothingRadio_};
    afterDoneRadios[static_cast<int>(options.afterDone)]->setChecked(true);
    QRadioButton* const priorityRadios[] = {idleRadio_, lowestRadio_, lowerRadio_, normalRadio_};
    priorityRadios[static_cast<int>(options.priority)]->setChecked(true);
    (options.overwrite ? overwriteRadio_ : renameRadio_)->setChecked(true);
    previewBox_->setChecked(options.showPreview);
    // setChecked does not emit clicked, so the preview signal is sent here to let the converter
    // follow the value just read.
    bsSkinCheckRadioBox8Click();
}

OptionChoices OptionsDialog::choices() const
{
    // A field stays unset when no control of its group is checked, and threadCount stays unset
    // outside multi-file mode.
    OptionChoices result;
    if (multiFileMode())
        result.threadCount = countSelector_->currentText();
    if (openFolderRadio_->isChecked())
        result.afterDone = AfterDone::OpenFolder;
    else if (powerOffRadio_->isChecked())
        result.afterDone = AfterDone::PowerOff;
    else if (playSoundRadio_->isChecked())
        result.afterDone = AfterDone::PlaySound;
    else if (nothingRadio_->isChecked())
        result.afterDone = AfterDone::Nothing;
    result.showPreview = previewBox_->isChecked();
    if (idleRadio_->isChecked())
        result.priority = engine::TThreadPriority::tpIdle;
    else if (lowestRadio_->isChecked())
        result.priority = engine::TThreadPriority::tpLowest;
    else if (lowerRadio_->isChecked())
        result.priority = engine::TThreadPriority::tpLower;
    else if (normalRadio_->isChecked())
        result.priority = engine::TThreadPriority::tpNormal;
    if (overwriteRadio_->isChecked())
        result.overwrite = true;
    else if (renameRadio_->isChecked())
        result.overwrite = false;
    return result;
}

void OptionsDialog::Button2Click()
{
    const OptionChoices now = choices();
    writeConversionOptions(file_, changedChoices(stored_, now));
    // If the write throws, this line is skipped and stored_ keeps the old snapshot, so the next OK
    // tries the same changes again.
    stored_ = now;
}

void OptionsDialog::bsSkinButton6Click()
{
    Button2Click();  // a refused write ends here and leaves the dialog open
    accept();
}

void OptionsDialog::bsSkinButton1Click()
{
    // The choices made stay in effect; only the file keeps the old ones.
    reject();
}

void OptionsDialog::bsSkinCheckRadioBox8Click()
{
    emit previewChanged(previewBox_->isChecked());
}

void OptionsDialog::bsSkinCheckRadioBox7Click()
{
    countSelector_->setEnabled(multiFileBox_->isChecked());
}

void OptionsDialog::bsSkinComboBox2Change()
{
    // The count is read when a batch starts.
}

bool OptionsDialog::multiFileMode() const
{
    return multiFileBox_->isChecked();
}

int OptionsDialog::filesAtOnce() const
{
    // E.g. a selector showing "3" in multi-file mode gives 3; a text that does not parse gives 1.
    if (!multiFileMode())
        return 1;
    bool ok = false;
    const int count = countSelector_->currentText().toInt(&ok);
    return ok ? count : 1;
}

AfterDone OptionsDialog::afterDone() const
{
    // Rebuilds all choices to read one; Nothing when no radio of the group is checked.
    return choices().afterDone.value_or(AfterDone::Nothing);
}

engine::TThreadPriority OptionsDialog::threadPriority() const
{
    return choices().priority.value_or(engine::TThreadPriority::tpNormal);
}

bool OptionsDialog::overwriteExisting() const
{
    // Reads the radio directly, so it is also false when neither radio is checked.
    return overwriteRadio_->isChecked();
}

bool OptionsDialog::realTimePreview() const
{
    return previewBox_->isChecked();
}

}  // namespace settings
